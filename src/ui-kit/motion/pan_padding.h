#pragma once

#include <QMarginsF>

namespace tarvik {

// How far the content of a stretched notch follows one raw pull `raw`: linearly up to
// `maximum` over `range`; past the range it falls back at a quarter of that slope and is
// 0 at five times the range; below zero it goes on at a quarter of the slope, negative.
double resolvedPan(double raw, double range, double maximum);

// The padding the panel lays its content out with while the closed notch is stretched,
// from the raw pulls of each edge (left = leading, right = trailing). The top pull counts
// by its size; the result's top is always 0. A downward pull widens both sides by half of
// its resolved value, sideways pulls deepen the content by an eighth of their sum and a
// top stretch shrinks the three other sides alike.
QMarginsF panPadding(const QMarginsF& raw);

// The sideways part alone: only left and right are set.
QMarginsF horizontalPanPadding(const QMarginsF& raw);

} // namespace tarvik

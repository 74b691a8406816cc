#pragma once

#include <QPointF>
#include <QRectF>

namespace tarvik {

// The program works in Qt's global logical coordinates (y down). Rules written for a
// y-up screen space (origin at the bottom-left corner of the primary screen) come in and
// go out through these two, and nowhere else. `primary` is the primary screen's geometry
// in Qt's coordinates.
QPointF toQt(QPointF yUp, const QRectF& primary);
QRectF toQt(const QRectF& yUp, const QRectF& primary);

QPointF toYUp(QPointF qt, const QRectF& primary);
QRectF toYUp(const QRectF& qt, const QRectF& primary);

} // namespace tarvik

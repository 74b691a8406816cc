#pragma once

#include <QSizeF>
#include <QtGlobal>

namespace tarvik {

inline constexpr double kDropAreaCell = 50;
inline constexpr double kDropTargetSpacing = 8;
// A hand-edited setting keeps the drop area on screen; one below a cell takes the default.
inline constexpr qint64 kMaxDropAreaColumns = 60;
inline constexpr qint64 kMaxDropAreaRows = 12;
inline constexpr qint64 kDefaultDropAreaColumns = 11;
inline constexpr qint64 kDefaultDropAreaRows = 2;

// The drop area's row: its grid cells of 50 by 50.
QSizeF dropAreaSize(qint64 columns, qint64 rows);

// How wide each of `targets` is when they share the row's width after the gaps between them.
double dropTargetWidth(double rowWidth, int targets);

} // namespace tarvik

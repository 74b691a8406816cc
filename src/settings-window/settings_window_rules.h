#pragma once

#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tarvik::settings_window {

// Where the window's frame is kept between runs, as "x y w h".
QString frameKey();

// Smallest frame worth restoring.
inline constexpr double kMinSavedWidth = 200;
inline constexpr double kMinSavedHeight = 120;
// Gap between a locked notch and the window's top edge.
inline constexpr double kGapBelowLockedNotch = 24;

// Whether the saved frame text must be dropped before the window is first shown: four or
// more numbers with a width below 200 or a height below 120, or any non-finite number.
// Fewer than four numbers leave the entry alone.
bool savedFrameUnusable(const QString& text);
QString frameText(const QRect& frame);
// The saved frame when it holds four finite numbers.
std::optional<QRect> parseFrame(const QString& text);

// The window's frame on a screen, all in y-up coordinates: centred on the screen's full
// frame in x and kept inside the visible frame; below the tallest locked outline when there
// is one, else centred in the visible frame. `titleBar` stays inside the visible frame
// even below a very tall outline.
QRectF placeWindow(QSizeF size, const QRectF& screenFrame, const QRectF& visibleFrame,
                   const QList<QRectF>& lockedOutlines, double titleBar);

} // namespace tarvik::settings_window

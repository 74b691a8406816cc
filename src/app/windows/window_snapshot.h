#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class QQuickWindow;
class QWindow;

namespace tarvik::window_snapshot {

// What a capture holds besides the window's own pixels.
enum class CaptureOption : unsigned { windowOnly = 8, windowAndBelow = 12 };

// The part `rect` (the window's own coordinates, points) of a window in global
// coordinates; none when it is under one point wide or high, or not finite.
std::optional<QRectF> captureRect(const QRect& windowGeometry, const QRectF& rect);

// A picture of part of a window: the window alone, or the screen there with everything
// below it. A null image when nothing can be captured.
QImage windowSnapshotImage(QQuickWindow* window, CaptureOption option, const QRectF& rect);

// A click-through window showing `image` exactly over `rect` of `window`, above it. The
// caller closes it.
std::unique_ptr<QWindow> makeSnapshotOverlayPanel(QWindow* window, const QImage& image, const QRectF& rect);

// The premultiplied pixels of a partly transparent foreground, recovered from a
// composite (the foreground over a backdrop) and the backdrop alone. The result carries
// `size` in points. None when the sizes differ or there is nothing to read.
std::optional<QImage> extractForeground(const QImage& composite, const QImage& backdrop, const QSizeF& size);

} // namespace tarvik::window_snapshot

/*
 * Takes pictures of a window, shows one above it, and separates a translucent foreground from its
 * backdrop. Captures are asked for in the window's own points: `captureRect` checks the rectangle
 * and moves it to global coordinates, and the capture option decides whether the window or the
 * screen is grabbed. `extractForeground` works on two pictures of the same size, pixel by pixel,
 * and depends on no window.
 */
#include "window_snapshot.h"

#include <QColorSpace>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik::window_snapshot {

namespace {

// Draws one picture stretched over the whole window.
class SnapshotOverlay final : public QRasterWindow {
public:
    explicit SnapshotOverlay(QImage image) : image_(std::move(image)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Source mode replaces the old pixels with transparency; blending a transparent fill over
        // them would change nothing. The image is then blended onto the cleared surface.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRectF(QPointF(), size()), image_);
    }

private:
    QImage image_;
};

// Differences at or under this are noise of the capture, not foreground.
constexpr double kNoise = 0.011764706;

// The smallest alpha that can turn backdrop `b` into composite `a`. A brighter result is explained
// by a white foreground, a darker one by a black one: 0.75 over 0.5 needs 0.25 / 0.5 = 0.5, and
// 0.2 over 1 needs 0.8. The floor of 0.001 keeps the division defined.
inline double componentAlpha(double a, double b)
{
    const double d = a - b;
    if (!(std::abs(d) > kNoise))
        return 0.0;
    const double alpha = d > 0 ? d / std::max(0.001, 1.0 - b) : -d / std::max(0.001, b);
    return alpha > 0 ? alpha : 0.0;
}

} // namespace

std::optional<QRectF> captureRect(const QRect& windowGeometry, const QRectF& rect)
{
    // Written as negated comparisons so that a NaN width or height fails as well.
    if (!(rect.width() >= 1.0) || !(rect.height() >= 1.0) || !std::isfinite(rect.x()) || !std::isfinite(rect.y())
        || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return std::nullopt;
    return rect.translated(windowGeometry.topLeft());
}

QImage windowSnapshotImage(QQuickWindow* window, CaptureOption option, const QRectF& rect)
{
    if (!window || QGuiApplication::screens().isEmpty())
        return {};
    const std::optional<QRectF> global = captureRect(window->geometry(), rect);
    if (!global)
        return {};
    if (option == CaptureOption::windowOnly) {
        const QImage whole = window->grabWindow();
        if (whole.isNull())
            return {};
        const qreal dpr = whole.devicePixelRatio();
        // The grab is in device pixels while `rect` is in points: at a ratio of 2, a part 100 by
        // 50 at (10, 10) becomes 200 by 100 at (20, 20). Fractional edges round outward, so
        // nothing asked for is cut off.
        const QRect pixels = QRectF(rect.topLeft() * dpr, rect.size() * dpr).toAlignedRect();
        QImage part = whole.copy(pixels);
        part.setDevicePixelRatio(dpr);
        return part;
    }
    QScreen* screen = window->screen();
    if (!screen)
        return {};
    // The screen's own coordinates: its root window is grabbed.
    const QRect area = global->translated(-screen->geometry().topLeft()).toAlignedRect();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

std::unique_ptr<QWindow> makeSnapshotOverlayPanel(QWindow* window, const QImage& image, const QRectF& rect)
{
    if (!window)
        return nullptr;
    auto overlay = std::make_unique<SnapshotOverlay>(image);
    // The alpha channel has to be requested before `show()` creates the native window; a format
    // set later would not apply to it.
    QSurfaceFormat format = overlay->format();
    format.setAlphaBufferSize(8);
    overlay->setFormat(format);
    overlay->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                      | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    overlay->setTransientParent(window);
    overlay->setScreen(window->screen());
    overlay->setGeometry(rect.translated(window->geometry().topLeft()).toAlignedRect());
    overlay->show();
    return overlay;
}

std::optional<QImage> extractForeground(const QImage& composite, const QImage& backdrop, const QSizeF& size)
{
    if (composite.isNull() || backdrop.isNull() || composite.size() != backdrop.size())
        return std::nullopt;
    // Both read in the composite's colour space (sRGB when it has none).
    const QColorSpace space =
        composite.colorSpace().isValid() ? composite.colorSpace() : QColorSpace(QColorSpace::SRgb);
    // An image with no colour space is taken to be in `space` already and keeps its numbers; only
    // a differing tagged one is converted.
    const auto pixelsOf = [&space](const QImage& image) {
        QImage converted = image;
        if (converted.colorSpace().isValid() && converted.colorSpace() != space)
            converted.convertToColorSpace(space);
        return converted.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    };
    const QImage a = pixelsOf(composite);
    const QImage b = pixelsOf(backdrop);
    if (a.isNull() || b.isNull())
        return std::nullopt;
    QImage out(a.size(), QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull())
        return std::nullopt;
    out.setColorSpace(space);
    // The alpha one component pair implies depends on its two bytes alone: looked up.
    static const std::vector<float> pairAlpha = [] {
        std::vector<float> table(256 * 256);
        for (int ca = 0; ca < 256; ++ca)
            for (int cb = 0; cb < 256; ++cb)
                table[ca * 256 + cb] = float(componentAlpha(ca / 255.0, cb / 255.0));
        return table;
    }();
    const int width = a.width();
    for (int y = 0; y < a.height(); ++y) {
        const uchar* pa = a.constScanLine(y);
        const uchar* pb = b.constScanLine(y);
        uchar* po = out.scanLine(y);
        for (int x = 0; x < width; ++x, pa += 4, pb += 4, po += 4) {
            // The channel needing the most alpha decides for the pixel, since one alpha has to
            // explain all three.
            float alpha = std::max({pairAlpha[pa[0] * 256 + pb[0]], pairAlpha[pa[1] * 256 + pb[1]],
                                    pairAlpha[pa[2] * 256 + pb[2]]});
            if (!(alpha > 0.0f)) {
                po[0] = po[1] = po[2] = po[3] = 0;
                continue;
            }
            alpha = std::min(alpha, 1.0f);
            const float keep = 1.0f - alpha;
            for (int c = 0; c < 3; ++c) {
                // Removes the backdrop's share, leaving a premultiplied colour, which may not
                // exceed its alpha. Grey 51 over white 255 gives alpha 0.8, and 0.2 - 1 * 0.2 = 0:
                // black at 80 percent.
                const float v = std::clamp(pa[c] / 255.0f - pb[c] / 255.0f * keep, 0.0f, alpha);
                po[c] = uchar(v * 255.0f + 0.5f); // never negative: rounds halves away from zero
            }
            po[3] = uchar(alpha * 255.0f + 0.5f);
        }
    }
    // 400 pixels for a width of 200 points give a ratio of 2. With a width that is zero, negative
    // or not finite, the image keeps its default ratio.
    if (size.width() > 0 && std::isfinite(size.width()))
        out.setDevicePixelRatio(out.width() / size.width());
    return out;
}

} // namespace tarvik::window_snapshot

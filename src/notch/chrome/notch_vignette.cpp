/*
 * Builds two radial black alpha discs once per process and works out where, how strongly and how
 * softly they lie over the glass for a given pose. The 16-bit discs are sampled from easing curves
 * and the 8-bit copies are converted from them; all sit in function-local statics, so the first
 * caller pays for the work. The loader lets a pool thread be that caller, then posts back to the
 * application's thread to report readiness. The layout and placement functions keep no state of
 * their own.
 */
#include "notch_vignette.h"

#include "notch/outline/outline_math.h"
#include "unit_curves.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <array>
#include <cmath>

namespace tarvik {

using namespace outline_math;

QImage makeVignetteImage(const UnitCurve &falloff, double x)
{
    // Sixteen samples read back linearly below, so the curve is evaluated 16 times and not once
    // per pixel.
    std::array<float, 16> table;
    for (int j = 0; j < 16; ++j)
        table[size_t(j)] = float(1.0 - falloff.valueAt(j / 15.0));
    // Keeps the division below finite when x reaches 1; the fade then shrinks to a hard edge at
    // the rim.
    const double span = (1.0 - x) <= 0.00001 ? 0.00001 : 1.0 - x;

    QImage image(kVignetteImageSize, kVignetteImageSize, QImage::Format_RGBA64_Premultiplied);
    if (image.isNull())
        return {};
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(Qt::transparent);
    const double centre = kVignetteImageSize / 2.0;
    const double radius = kVignetteImageSize * kVignetteDiscFraction;
    for (int r = 0; r < kVignetteImageSize; ++r) {
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(r));
        for (int c = 0; c < kVignetteImageSize; ++c) {
            const double d = std::hypot(c + 0.5 - centre, r + 0.5 - centre) / radius;
            if (d >= 1.0)
                continue;
            // Clamping gives 0 inside x, the full-alpha core. With x = 0.3667 and d = 0.6833, p is
            // 15 * 0.3167 / 0.6333 = 7.5, halfway between entries 7 and 8.
            const double p = 15.0 * clamp01((d - x) / span);
            // Capped so j + 1 stays in the table: p = 15 gives j = 14 with a fraction of 1, which
            // is entry 15.
            const int j = std::min(14, int(std::floor(p)));
            const double v = table[size_t(j)] + (p - j) * (table[size_t(j + 1)] - table[size_t(j)]);
            if (v > 0.0)
                line[c] = QRgba64::fromRgba64(0, 0, 0, quint16(std::round(std::min(1.0, v) * 65535.0)));
        }
    }
    return image;
}

const QImage &vignetteRimImage()
{
    static const QImage image = makeVignetteImage(glassEaseCurve(), 0.0);
    return image;
}

const QImage &vignettePoolImage()
{
    static const QImage image = makeVignetteImage(chrome_curves::easeInOut(), 0.3666666666666667);
    return image;
}

const QImage &vignetteRimImage8()
{
    static const QImage image = vignetteRimImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

const QImage &vignettePoolImage8()
{
    static const QImage image = vignettePoolImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

void VignetteImageLoader::load(QThreadPool *pool)
{
    if (m_loading || m_ready || !pool)
        return;
    m_loading = true;
    QPointer<VignetteImageLoader> self(this);
    pool->start([self = std::move(self)]() mutable {
        (void)vignetteRimImage8();
        (void)vignettePoolImage8();
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // The application is the context because the loader may be gone by now; the guard is
            // tested on the application's thread before the flags are touched.
            QMetaObject::invokeMethod(
                app,
                [self = std::move(self)] {
                    if (!self)
                        return;
                    self->m_loading = false;
                    self->m_ready = true;
                    emit self->readyChanged();
                },
                Qt::QueuedConnection);
        }
    });
}

NotchVignetteLayout notchVignetteLayout(const GlassDecorationContext &ctx) noexcept
{
    NotchVignetteLayout out;
    const double e = chrome_curves::easeIn().valueAt(clamp01(ctx.pose));
    out.level = 0.5 + 0.4 * e;
    const double stainPose = std::isfinite(ctx.stainPose) ? ctx.stainPose : 0.0;
    out.stain = smoothstep(clamp01(stainPose / 0.45));
    // Blur keeps growing after the stain is full: a stain pose of 0.45 gives 4.5, and 1 gives 10.
    if (stainPose <= 0.0)
        out.blurRadius = 0.001;
    else if (stainPose > 1.0)
        out.blurRadius = 10.0;
    else
        out.blurRadius = std::max(0.001, 10.0 * stainPose);
    out.rimStrokeWidth = 30.0 * out.stain;
    out.poolOpacity = std::max(0.001, out.stain);
    return out;
}

QRectF placedVignetteRect(const QRectF &frame, double radius, QPointF center) noexcept
{
    // The image is wider than its disc, so it is drawn larger: radius 0.9 on a frame 100 wide
    // gives an image about 181.4 wide, whose disc has radius 90.
    const double s = radius / kVignetteDiscFraction;
    const QSizeF size(frame.width() * s, frame.height() * s);
    const QPointF c(frame.left() + center.x() * frame.width(),
                    frame.top() + center.y() * frame.height());
    return QRectF(c.x() - size.width() / 2.0, c.y() - size.height() / 2.0, size.width(),
                  size.height());
}

QRectF vignettePoolFrame(const QRectF &stack) noexcept
{
    return stack.adjusted(-12, -28, 12, 28);
}

QTransform vignettePoolWarp(const GlassDecorationContext &ctx, const QRectF &stack)
{
    const QRectF grown = vignettePoolFrame(stack);
    return decorationWarp(ctx, grown, {std::nullopt, std::nullopt, stack.top() - grown.top()});
}

} // namespace tarvik

/*
 * Draws the moving glow at the bottom of the glass. GlowField hands finished segments to a
 * GlowPlayback; composedAt() cross-fades, masks and colours them into a small image, and paint()
 * places that image and blurs it if the layout asks for it. follow() reacts to the surface and the
 * switches: it decides whether there is a layout, sizes the texture, starts or stops the field and
 * ends in tick(). tick() drops old segments, updates the moving flag and requests a paint, so
 * whoever shows the item should keep calling it while moving is true. Segments, pruning and
 * painting share one scheduler's clock.
 */
#include "notch/glass-views/notch_glow_field_view.h"

#include "notch/chrome/fast_blur.h"
#include "notch/chrome/glow_field.h"
#include "notch/chrome/unit_curves.h"
#include "notch/glass-views/notch_surface.h"
#include "notch/outline/glass_decorations.h"
#include "platform/scheduler.h"

#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// The field is told to animate only above this pose.
constexpr double kGlowLivePose = 0.16;
constexpr std::uint32_t kGlowSeed = 2601;

bool glowEnabled(const NotchSurface *surface)
{
    return surface && surface->glowActive();
}

// A missing surface or a non-finite pose counts as closed, so callers can rely on a value from 0
// to 1.
double surfacePose(const NotchSurface *surface)
{
    if (!surface)
        return 0.0;
    const double p = surface->state().pose;
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
}

// Opaque in the middle, gone before the frame's edges, easing out between 0.2 and 0.5.
void maskToEllipse(QImage &image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // DestinationIn keeps the image's own colours and multiplies them by the gradient's alpha.
    // Past the last stop the gradient stays at that stop's alpha, which clears the corners too.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    const double w = image.width(), h = image.height();
    QRadialGradient g(QPointF(0, 0), 0.5);
    g.setColorAt(0.0, Qt::white);
    // The stops span radius 0.2 to 0.5 of the frame; the gradient runs from its centre.
    for (int i = 0; i <= 15; ++i) {
        const double t = i / 15.0;
        const double v = chrome_curves::easeInOut().valueAt(t);
        // Stops are fractions of the 0.5 radius: t = 0 lands on 0.4, which is radius 0.2, and t =
        // 1 lands on 1.0, which is radius 0.5.
        g.setColorAt(0.4 + 0.6 * t, QColor::fromRgbF(1, 1, 1, float(1.0 - v)));
    }
    // The gradient is a circle in a 1 x 1 box about the origin; this shift and scale stretch it
    // into an ellipse that touches the image's four edges.
    p.translate(w / 2, h / 2);
    p.scale(w, h);
    p.fillRect(QRectF(-0.5, -0.5, 1, 1), g);
}

// Saturation 2 and brightness 0.45 as the light's last touch, then its alpha dropped so
// that it only adds.
void finishLight(QImage &image, double opacity)
{
    for (int y = 0; y < image.height(); ++y) {
        // Reading rows as QRgb requires a 32-bit image, which composedAt() creates.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = row[x];
            const double a = qAlpha(c) / 255.0;
            double r = qRed(c) / 255.0, g = qGreen(c) / 255.0, b = qBlue(c) / 255.0;
            const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            // Each channel's distance from the luminance doubles, so greys stay as they are. For
            // example (0.5, 0.25, 0.25) has l of about 0.303 and becomes about (0.697, 0.197,
            // 0.197).
            r = l + 2.0 * (r - l);
            g = l + 2.0 * (g - l);
            b = l + 2.0 * (b - l);
            // The channels are premultiplied, so the lift is scaled by alpha as well: 0.225 at
            // half alpha and nothing where the mask has cleared the pixel. A flat lift would light
            // up the whole rectangle.
            const double lift = 0.45 * a;
            // Clamping comes after the lift and the opacity, since doubling the saturation can
            // push a channel below 0 or above 1.
            auto out = [&](double v) { return int(std::lround(std::clamp((v + lift) * opacity, 0.0, 1.0) * 255.0)); };
            row[x] = qRgba(out(r), out(g), out(b), 0);
        }
    }
}

} // namespace

GlowFieldView::GlowFieldView(QQuickItem *parent) : GlowFieldView(nullptr, parent) {}

// A null scheduler makes the view create and own a QtScheduler; one passed in is borrowed and has
// to outlive the view.
GlowFieldView::GlowFieldView(Scheduler *scheduler, QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , ownScheduler_(scheduler ? nullptr : std::make_unique<QtScheduler>())
    , scheduler_(scheduler ? scheduler : ownScheduler_.get())
    , playback_(std::make_unique<GlowPlayback>())
    , field_(new GlowField(std::make_shared<GlowMotionDirector>(kGlowSeed), scheduler_, nullptr, this))
{
    setAntialiasing(true);
    // The tick right after adding a segment turns moving on if needed and requests a paint, so
    // playback starts without waiting for the view's next frame.
    connect(field_, &GlowField::segmentReady, this, [this](const GlowSegment &segment) {
        playback_->add(segment);
        tick();
    });
    follow();
}

// QObject would delete its children only after this class's members, including an owned scheduler
// and playback_, had been destroyed.
GlowFieldView::~GlowFieldView()
{
    // The field cancels its renewal on the scheduler, which must outlive it.
    delete field_;
}

void GlowFieldView::setSurface(NotchSurface *surface)
{
    if (!followSurface(this, surface_, link_, surface, &GlowFieldView::follow))
        return;
    Q_EMIT surfaceChanged();
    follow();
}

void GlowFieldView::setGlassAvailable(bool available)
{
    if (available == glassAvailable_)
        return;
    glassAvailable_ = available;
    Q_EMIT glassAvailableChanged();
    follow();
}

void GlowFieldView::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
    follow();
}

void GlowFieldView::follow()
{
    const double pose = surfacePose(surface_);
    const bool warm = surface_ && surface_->engaged();
    const std::optional<GlassGlowLayout> layout = glassGlowLayout(pose, glowEnabled(surface_), warm, glassAvailable_);
    const double blur = layout ? layout->blurRadius : 0.0;
    // Only these two values affect the texture size and the layout signal. Changes in scale,
    // offset or opacity reach the screen through the tick() below, because paint() works out the
    // layout afresh.
    if (bool(layout) != drawn_ || blur != blurRadius_) {
        drawn_ = bool(layout);
        blurRadius_ = blur;
        fitTexture();
        Q_EMIT layoutChanged();
    }
    field_->setShown(shown_ && drawn_);
    field_->setAnimating(drawn_ && pose > kGlowLivePose);
    tick();
}

void GlowFieldView::setMoving(bool moving)
{
    if (moving == moving_)
        return;
    moving_ = moving;
    Q_EMIT movingChanged();
}

void GlowFieldView::tick()
{
    const double now = scheduler_->now();
    playback_->prune(now);
    // A segment still playing keeps the flag on after the field stops animating, so the last
    // cross-fade can finish.
    setMoving(drawn_ && shown_ && (field_->animating() || playback_->playing(now)));
    if (drawn_ && shown_)
        update();
}

QImage GlowFieldView::composedAt(double time) const
{
    const double pose = surfacePose(surface_);
    const bool warm = surface_ && surface_->engaged();
    const std::optional<GlassGlowLayout> layout = glassGlowLayout(pose, glowEnabled(surface_), warm, glassAvailable_);
    if (!layout)
        return {};
    // The field's still image is passed along with the time; if the frame has neither picture, the
    // result is a null image and paint() draws nothing.
    const GlowPlayback::Frame frame = playback_->frameAt(time, field_->stillImage());
    if (frame.from.isNull() && frame.to.isNull())
        return {};
    QImage image(GlowField::kWidth, GlowField::kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF to(0, 0, image.width(), image.height());
        // Adding the two weighted pictures keeps their total constant. At mix 0.5 two opaque
        // pixels sum to alpha 1, where source-over would leave 0.75.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        const double mix = std::clamp(frame.mix, 0.0, 1.0);
        if (!frame.from.isNull() && mix < 1.0) {
            p.setOpacity(1.0 - mix);
            p.drawImage(to, frame.from);
        }
        if (!frame.to.isNull() && mix > 0.0) {
            p.setOpacity(mix);
            p.drawImage(to, frame.to);
        }
    }
    // The mask has to come first: finishLight() scales its lift by the alpha the mask has faded,
    // and leaves every pixel with alpha 0.
    maskToEllipse(image);
    finishLight(image, layout->opacity);
    return image;
}

void GlowFieldView::paint(QPainter *painter)
{
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!drawn_ || !(width() > 0) || !(height() > 0))
        return;
    const double pose = surfacePose(surface_);
    const bool warm = surface_ && surface_->engaged();
    const std::optional<GlassGlowLayout> layout = glassGlowLayout(pose, glowEnabled(surface_), warm, glassAvailable_);
    if (!layout)
        return;
    const QImage light = composedAt(scheduler_->now());
    if (light.isNull())
        return;
    if (!(blurRadius_ > 0)) {
        place(*painter, light, *layout);
        return;
    }
    // Blurred here rather than through an item layer: a layer's passes each frame cost more
    // than the light, and a layer whose content changed asks for a second frame.
    const double dpr = pixelRatio();
    // The canvas is in device pixels, rounded up so that a fractional edge is not lost: 215 points
    // at a ratio of 1.5 need 323 pixels.
    QImage canvas(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QRect lit;
    {
        QPainter p(&canvas);
        p.scale(dpr, dpr);
        // The canvas painter is scaled by dpr, so place() returns canvas pixels. One more on each
        // side leaves room for smoothed edges in the area handed to the blur.
        lit = place(p, light, *layout).adjusted(-1, -1, 1, 1);
    }
    const QImage blurred = fast_blur::blurred(canvas, size(), dpr, blurRadius_, lit);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Source copies the colours together with their zero alpha, replacing whatever the item's
    // rectangle held.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(QRectF(0, 0, width(), height()), blurred);
}

QRect GlowFieldView::place(QPainter &painter, const QImage &light, const GlassGlowLayout &layout) const
{
    // The frame sits at the bottom centre, scaled about its anchor, then lowered.
    const QRectF frame((width() - GlowField::kWidth) / 2.0, height() - GlowField::kHeight, GlowField::kWidth,
                       GlowField::kHeight);
    // The anchor is a fraction of the frame. In a view 400 wide the 215-wide frame starts at 92.5,
    // so an anchorX of 0.5 gives x = 200.
    const QPointF anchor(frame.left() + layout.anchorX * frame.width(), frame.top() + layout.anchorY * frame.height());
    const NotchSurfaceState &s = surface_->state();
    const GlassDecorationContext ctx = makeDecorationContext(s.pose, s.stainLag, s.morph.clamped(), s.warp,
                                                             s.notchSize, s.fineTuning, 0.0, s.targetPose);
    const QSizeF area(width(), height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Carried by the pull, and kept on the bubble's bottom edge while it squeezes into a strip.
    painter.setTransform(glowWarpTransform(ctx, area), true);
    painter.translate(0, glassBoxBottomOffset(ctx, area));
    // Over would skip the light's pixels for their zero alpha; the surface starts clear.
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.translate(0, layout.offsetY);
    painter.translate(anchor);
    painter.scale(layout.scaleX, layout.scaleY);
    painter.translate(-anchor);
    painter.drawImage(frame, light);
    // The bounds are in device pixels and rounded outward, so partly covered pixels are included.
    return painter.deviceTransform().mapRect(frame).toAlignedRect();
}

double GlowFieldView::pixelRatio() const
{
    // fitTexture() divides by this ratio, so a missing window or an unusable value falls back to
    // 1.
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return std::isfinite(dpr) && dpr > 0 ? dpr : 1.0;
}

void GlowFieldView::fitTexture()
{
    // The blurred picture is as coarse as the blur's finest level: a smaller texture to fill.
    const double dpr = pixelRatio();
    if (drawn_ && blurRadius_ > 0 && width() > 0 && height() > 0) {
        const QSize pixels = fast_blur::pictureSize(size(), dpr, blurRadius_);
        // The picture's pixels are turned back into points and rounded up: 301 pixels at a ratio
        // of 2 give 151. The minimum of 1 keeps the size from being empty.
        setTextureSize(QSize(std::max(1, int(std::ceil(pixels.width() / dpr))),
                             std::max(1, int(std::ceil(pixels.height() / dpr)))));
    } else {
        setTextureSize(QSize(int(std::ceil(width())), int(std::ceil(height()))));
    }
}

void GlowFieldView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item leaves its texture as it is; only a new size calls for a refit.
    if (newGeometry.size() != oldGeometry.size())
        fitTexture();
}

} // namespace tarvik

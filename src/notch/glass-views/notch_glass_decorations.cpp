#include "notch/glass-views/notch_glass_decorations.h"

#include "notch/chrome/notch_vignette.h"
#include "notch/glass-views/notch_surface.h"
#include "notch/outline/glass_decorations.h"
#include "notch/outline/notch_shape.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvik {

namespace {

// The painter's own blur is none: what is softened less than half a pixel stays sharp.
double shownBlur(double radius)
{
    return radius < 0.5 ? 0.0 : radius;
}

// `image` spread over `rect`, as a brush.
QBrush discBrush(const QImage &image, const QRectF &rect)
{
    QBrush brush(image);
    brush.setTransform(QTransform::fromTranslate(rect.x(), rect.y())
                           .scale(rect.width() / image.width(), rect.height() / image.height()));
    return brush;
}

// One pass of a 1-2-1 filter across and down `image` (premultiplied), edges held.
void smoothOnce(QImage &image)
{
    const int w = image.width(), h = image.height();
    std::vector<quint32> line(std::size_t(std::max(w, h)));
    // Two channels at a time, each in 16 bits of its own: a + 2b + c never carries over.
    const auto mix = [](quint32 a, quint32 b, quint32 c) {
        constexpr quint32 lanes = 0x00ff00ff;
        const quint32 even = (a & lanes) + 2 * (b & lanes) + (c & lanes) + 0x00020002;
        const quint32 odd = (a >> 8 & lanes) + 2 * (b >> 8 & lanes) + (c >> 8 & lanes) + 0x00020002;
        return (even >> 2 & lanes) | (odd >> 2 & lanes) << 8;
    };
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        std::copy(row, row + w, line.begin());
        for (int x = 0; x < w; ++x)
            row[x] = mix(line[std::size_t(std::max(0, x - 1))], line[std::size_t(x)], line[std::size_t(std::min(w - 1, x + 1))]);
    }
    const qsizetype stride = image.bytesPerLine() / 4;
    auto *bits = reinterpret_cast<quint32 *>(image.bits());
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            line[std::size_t(y)] = bits[y * stride + x];
        for (int y = 0; y < h; ++y)
            bits[y * stride + x] = mix(line[std::size_t(std::max(0, y - 1))], line[std::size_t(y)],
                                       line[std::size_t(std::min(h - 1, y + 1))]);
    }
}

} // namespace

// The stain's two discs, made on a worker when the first decoration is made, at start.
static VignetteImageLoader &vignetteImages()
{
    static VignetteImageLoader *loader = [] {
        auto *l = new VignetteImageLoader(QCoreApplication::instance());
        l->load(QThreadPool::globalInstance());
        return l;
    }();
    return *loader;
}

GlassDecorationLayer::GlassDecorationLayer(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(&vignetteImages(), &VignetteImageLoader::readyChanged, this, &GlassDecorationLayer::follow);
}

void GlassDecorationLayer::setSurface(NotchSurface *surface)
{
    if (!followSurface(this, surface_, link_, surface, &GlassDecorationLayer::follow))
        return;
    painted_.reset();
    Q_EMIT surfaceChanged();
    follow();
}

void GlassDecorationLayer::setKind(Kind kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    painted_.reset();
    Q_EMIT kindChanged();
    follow();
}

GlassDecorationContext GlassDecorationLayer::context() const
{
    const NotchSurfaceState &s = surface_->state();
    return makeDecorationContext(s.pose, s.stainLag, s.morph.clamped(), s.warp, s.notchSize, s.fineTuning, 0.0,
                                 s.targetPose);
}

void GlassDecorationLayer::follow()
{
    double blur = 0.0;
    if (surface_) {
        const GlassDecorationContext ctx = context();
        blur = kind_ == Kind::Vignette ? notchVignetteLayout(ctx).blurRadius : fakeNotchLayout(ctx).blurRadius;
    }
    blur = shownBlur(blur);
    if (blur != blurRadius_) {
        blurRadius_ = blur;
        Q_EMIT blurRadiusChanged();
    }
    // Nothing shows of a layer the glass stack has faded out; a layer whose pose, stain and
    // size are those it last painted keeps its picture.
    if (isVisible() && opacity() > 0 && paintedKey() != painted_)
        update();
}

std::optional<GlassDecorationLayer::PaintKey> GlassDecorationLayer::paintedKey() const
{
    if (!surface_ || (kind_ == Kind::Vignette && !vignetteImages().ready()))
        return std::nullopt;
    return PaintKey{context(), size()};
}

void GlassDecorationLayer::paint(QPainter *painter)
{
    painted_ = paintedKey();
    // Until the worker has made the discs the stain waits; it never makes them here.
    if (!painted_ || !(width() > 0) || !(height() > 0))
        return;
    const GlassDecorationContext &ctx = painted_->context;
    QPainterPath outline = surface_->insetShape().path(QRectF(0, 0, width(), height()));
    const QImage &mask = surface_->insetMask(size(), pixelRatio());
    if (outline.isEmpty() || mask.isNull())
        return;
    outline.setFillRule(Qt::WindingFill);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->save();
    if (kind_ == Kind::Vignette)
        paintVignette(*painter, ctx, outline);
    else
        paintFakeNotch(*painter, ctx);
    painter->restore();
    // Cut to the outline by the surface's one mask, with the same soft edge as every other
    // layer cut to it.
    painter->setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter->drawImage(QRectF(0, 0, width(), height()), mask);
}

void GlassDecorationLayer::paintVignette(QPainter &p, const GlassDecorationContext &ctx, const QPainterPath &outline)
{
    const NotchVignetteLayout v = notchVignetteLayout(ctx);
    const double blur = shownBlur(v.blurRadius);
    if (!(blur > 0)) {
        paintStain(p, ctx, v, outline);
        return;
    }
    // Rim and pool are softened together before the outline cuts them, so the rim's shade
    // fades inward from the edge rather than stopping at it. What is this soft can be
    // drawn coarsely: a texel of half the blur, smoothed twice and stretched back smoothly,
    // costs little on this thread, where a full-size blur would take most of a frame.
    const double perPoint = pixelRatio() * std::clamp(2.0 / blur, 1.0 / 8, 1.0);
    QImage canvas(QSize(std::max(1, int(std::ceil(width() * perPoint))), std::max(1, int(std::ceil(height() * perPoint)))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter c(&canvas);
        c.setRenderHint(QPainter::Antialiasing);
        c.setRenderHint(QPainter::SmoothPixmapTransform);
        c.scale(perPoint, perPoint);
        paintStain(c, ctx, v, outline);
    }
    smoothOnce(canvas);
    smoothOnce(canvas);
    p.drawImage(QRectF(0, 0, width(), height()), canvas);
}

void GlassDecorationLayer::paintStain(QPainter &p, const GlassDecorationContext &ctx, const NotchVignetteLayout &v,
                                      const QPainterPath &outline) const
{
    const QRectF frame(0, 0, width(), height());
    // The rim's shade: the outline stroked with the disc as its brush, half of it inside the
    // outline. The disc is drawn once, where it shows, rather than composed in frame-sized
    // images.
    if (v.rimStrokeWidth > 0.0) {
        const QRectF disc = placedVignetteRect(frame, v.level, QPointF(0.5, 0.0));
        p.save();
        // A brush repeats its image: outside the disc there is no shade.
        p.setClipRect(disc, Qt::IntersectClip);
        QPen pen(discBrush(vignetteRimImage8(), disc), v.rimStrokeWidth, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        pen.setMiterLimit(10);
        p.strokePath(outline, pen);
        p.restore();
    }
    // The pool under the notch, bent by the pull as the bubble is.
    const QRectF grown = vignettePoolFrame(frame);
    const QRectF pool = placedVignetteRect(grown, 0.9, QPointF(0.5, 0.075));
    QPainterPath ellipse;
    ellipse.addEllipse(grown.translated(0, -25));
    p.save();
    p.setTransform(vignettePoolWarp(ctx, frame), true);
    p.setClipRect(pool, Qt::IntersectClip);
    p.setOpacity(v.poolOpacity);
    p.fillPath(ellipse, discBrush(vignettePoolImage8(), pool));
    p.restore();
}

double GlassDecorationLayer::pixelRatio() const
{
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    return std::isfinite(dpr) && dpr > 0 ? dpr : 1.0;
}

void GlassDecorationLayer::paintFakeNotch(QPainter &p, const GlassDecorationContext &ctx)
{
    const double nw = ctx.notchSize.width(), nh = ctx.notchSize.height();
    if (!(nw > 0) || !(nh > 0))
        return;
    const FakeNotchLayout f = fakeNotchLayout(ctx);
    NotchShape notch;
    notch.notchSize = ctx.notchSize;
    const QPainterPath silhouette = notch.path(QRectF(0, 0, nw, nh));
    const QTransform place = QTransform::fromTranslate((width() - nw) / 2, 0)
                                 .translate(nw / 2, 0)
                                 .scale(f.scaleX, f.scaleY)
                                 .translate(-nw / 2, 0);
    const QTransform pulled = fakeNotchWarpTransform(ctx, QSizeF(width(), height()));
    p.setTransform(place * pulled);
    p.fillPath(silhouette, Qt::black);
}

} // namespace tarvik

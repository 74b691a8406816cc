/*
 * Paints the coloured layers of a glass button from the state and goo links its group model holds.
 * GlassButtonSkin keeps the button and two opacities, asks for a repaint when one of them changes,
 * and in paint() gathers them into a GlassSkinLook for paintGlassButtonSkin. That function builds
 * the outline from warp, grow and goo halves, then lays tint, hover, the button's own press light
 * and finally the light of pressed partners over one another. Both lights use one cached sprite
 * made from lightStops(). Pointer and link positions are in button coordinates, so they are
 * shifted by the margin before drawing.
 */
#include "glass_button_skin.h"

#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_button_item.h"
#include "glass/buttons/goo/goo_shapes.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvik {

namespace {

// Multiplies the animated light opacity: at a lightOpacity of 0.5 the sprite is painted at 0.19.
constexpr double kLightPeak = 0.38;
constexpr double kHoverPeak = 0.12;
constexpr double kPi = 3.14159265358979323846;

// The unblurred light at s radii from its centre.
double lightAt(double s)
{
    constexpr std::array<double, 5> at{0.0, 0.25, 0.55, 0.8, 1.0};
    constexpr std::array<double, 5> value{1.0, 0.55, 0.2, 0.05, 0.0};
    // The profile ends at 1.3 radii. For s = 0.65, u is 0.5, which falls between 0.25 and 0.55 and
    // gives 0.55 - 0.35 * 0.25 / 0.3, about 0.26.
    const double u = s / 1.3;
    if (u >= 1.0)
        return 0.0;
    for (std::size_t i = 1; i < at.size(); ++i) {
        if (u <= at[i])
            return value[i - 1] + (value[i] - value[i - 1]) * (u - at[i - 1]) / (at[i] - at[i - 1]);
    }
    return 0.0;
}

// `top` drawn over `bottom`, as one colour.
QColor composedOver(const QColor& top, const QColor& bottom)
{
    const double at = top.alphaF(), ab = bottom.alphaF();
    // White at 0.12 over a tint at 0.5 gives 0.12 + 0.5 * 0.88 = 0.56. The channels are divided by
    // this alpha because QColor holds them unpremultiplied.
    const double a = at + ab * (1 - at);
    if (a <= 0)
        return Qt::transparent;
    const auto channel = [&](double t, double b) { return (t * at + b * ab * (1 - at)) / a; };
    return QColor::fromRgbF(float(channel(top.redF(), bottom.redF())), float(channel(top.greenF(), bottom.greenF())),
                            float(channel(top.blueF(), bottom.blueF())), float(a));
}

// The light as a picture, made once per size: filling a shape with a picture is far
// cheaper than evaluating the gradient for every pixel of every frame.
const QImage& lightSprite(double radius, qreal dpr)
{
    static QImage sprite;
    static double spriteRadius = -1;
    static qreal spriteDpr = 0;
    // There is one slot, so a call with another radius or pixel ratio redraws the picture, also
    // for holders of an earlier reference.
    if (radius != spriteRadius || dpr != spriteDpr) {
        const double reach = GlassButtonSkin::lightReach * radius;
        // Counted in device pixels: radius 40 at ratio 2 reaches 88 and needs 352 a side.
        const int side = std::max(1, int(std::ceil(2 * reach * dpr)));
        sprite = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        QRadialGradient g(QPointF(side / 2.0, side / 2.0), side / 2.0);
        g.setStops(GlassButtonSkin::lightStops());
        p.fillRect(sprite.rect(), g);
        spriteRadius = radius;
        spriteDpr = dpr;
    }
    return sprite;
}

// Fills `path` with the light centred at `centre`, only where the light reaches.
void fillWithLight(QPainter& painter, const QPainterPath& path, QPointF centre, double radius, qreal dpr)
{
    const QImage& sprite = lightSprite(radius, dpr);
    const double reach = GlassButtonSkin::lightReach * radius;
    const QRectF area(centre - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
    QBrush brush(sprite);
    // The sprite is in device pixels, so it is scaled to logical size first and then moved to the
    // corner of the area; the other order would scale the offset too.
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr) * QTransform::fromTranslate(area.x(), area.y()));
    painter.save();
    // A texture brush repeats its picture, so without the clip further copies of the light would
    // show on a wide path. Intersecting keeps a clip the caller has set.
    painter.setClipRect(area, Qt::IntersectClip);
    painter.fillPath(path, brush);
    painter.restore();
}

GlassWarpShape baseShape(const GlassButtonState& s, std::optional<double> cornerRadius)
{
    GlassWarpShape base;
    base.warp = s.driver.warp;
    base.margin = GlassButtonSkin::kMargin;
    base.outset = glass_buttons::growPadding(s.grow, s.height);
    base.cornerRadius = cornerRadius;
    base.buttonSigma = true;
    return base;
}

} // namespace

const QGradientStops& GlassButtonSkin::lightStops()
{
    static const QGradientStops stops = [] {
        // A radial profile blurred by a gaussian of 0.3 radii, integrated once on a grid.
        constexpr double sigma = 0.3;
        constexpr double step = 0.025;
        constexpr int samples = 24;
        // Cell area times the gaussian's normalising factor, so that the weights of a full grid
        // add up to about 1.
        const double norm = step * step / (2.0 * kPi * sigma * sigma);
        QGradientStops out;
        double first = 0;
        for (int k = 0; k <= samples; ++k) {
            // Sampling along the x axis is enough because profile and blur are both round. The
            // farthest sample, 2.2, lies 0.9 or three sigma beyond the end of the source at 1.3.
            const double rho = lightReach * k / samples;
            double sum = 0;
            for (double y = -1.3; y <= 1.3; y += step) {
                for (double x = -1.3; x <= 1.3; x += step) {
                    const double f = lightAt(std::hypot(x, y));
                    if (f <= 0)
                        continue;
                    const double dx = x - rho;
                    sum += f * std::exp(-(dx * dx + y * y) / (2.0 * sigma * sigma));
                }
            }
            const double v = sum * norm;
            if (k == 0)
                first = v;
            out.append({double(k) / samples, QColor::fromRgbF(1, 1, 1, float(std::clamp(v, 0.0, 1.0)))});
        }
        // The gradient pads with its last colour, so alpha left here would show in the corners of
        // the square sprite, outside the circle.
        out.last().second = QColor::fromRgbF(1, 1, 1, 0);
        Q_UNUSED(first);
        return out;
    }();
    return stops;
}

GlassButtonSkin::GlassButtonSkin(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
}

GlassButtonItem* GlassButtonSkin::button() const
{
    return button_;
}

void GlassButtonSkin::setButton(GlassButtonItem* button)
{
    if (button_ == button)
        return;
    // Without this the former button's look changes would go on repainting this skin.
    if (button_)
        disconnect(button_, nullptr, this, nullptr);
    button_ = button;
    if (button)
        connect(button, &GlassButtonItem::lookChanged, this, [this] { update(); });
    Q_EMIT buttonChanged();
    update();
}

void GlassButtonSkin::setHoverOpacity(double v)
{
    if (hoverOpacity_ == v)
        return;
    hoverOpacity_ = v;
    Q_EMIT hoverOpacityChanged();
    update();
}

void GlassButtonSkin::setLightOpacity(double v)
{
    if (lightOpacity_ == v)
        return;
    lightOpacity_ = v;
    Q_EMIT lightOpacityChanged();
    update();
}

void GlassButtonSkin::paint(QPainter* painter)
{
    // The QPointer turns null when the button is destroyed, and the skin then paints nothing.
    GlassButtonItem* item = button_;
    if (!item || !item->group())
        return;
    GlassSkinLook look;
    look.model = item->group();
    look.id = item->id();
    look.height = item->chromeHeight();
    look.tint = item->tint();
    look.cornerRadius = item->cornerRadius();
    look.hoverOpacity = hoverOpacity_;
    look.lightOpacity = lightOpacity_;
    look.devicePixelRatio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    paintGlassButtonSkin(*painter, QRectF(0, 0, width(), height()), look);
}

void paintGlassButtonSkin(QPainter& p, const QRectF& frame, const GlassSkinLook& look)
{
    const GlassButtonGroupModel* model = look.model;
    if (!model)
        return;
    QPainter* painter = &p;
    constexpr double kMargin = GlassButtonSkin::kMargin;
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF m(kMargin, kMargin);
    const GlassButtonState s = model->state(look.id);
    // nativeOutput fills gooSkins, so the links drawn here are those of the last output computed
    // for the group. An id without links yields an empty list.
    const std::vector<GlassGooLink::Skin> links = model->gooSkins.value(look.id);
    const GlassWarpShape base = baseShape(s, look.cornerRadius);

    // The full outline has the goo halves of all links. The bridgeless one leaves out those that
    // carry a bridge, because their tint has to fade and is painted separately.
    GlassSkinShape full{base, {}, kMargin};
    GlassSkinShape bridgeless{base, {}, kMargin};
    for (const auto& link : links) {
        full.goo.push_back(link.half);
        if (!link.bridge)
            bridgeless.goo.push_back(link.half);
    }
    const QPainterPath fullPath = full.path(frame);
    painter->setPen(Qt::NoPen);

    const QColor tint = look.tint;
    const bool bridges = std::any_of(links.begin(), links.end(), [](const auto& l) { return bool(l.bridge); });
    const double hover = look.hoverOpacity > 0 ? kHoverPeak * look.hoverOpacity : 0.0;
    if (tint.alpha() > 0 && !bridges) {
        // Tint and hover fill the same outline: one fill of the two composed.
        painter->fillPath(fullPath, hover > 0 ? composedOver(QColor::fromRgbF(1, 1, 1, float(hover)), tint) : tint);
    } else if (tint.alpha() > 0) {
        painter->fillPath(bridgeless.path(frame), tint);
        for (const auto& link : links) {
            if (!link.bridge)
                continue;
            const QPainterPath bridge = GlassBridgeShape{base, *link.bridge, kMargin}.path(frame);
            QLinearGradient g(link.from + m, link.to + m);
            QColor clear = tint;
            // Keeps the tint's colour and drops its alpha, so only the opacity changes along the
            // bridge.
            clear.setAlphaF(0);
            g.setColorAt(0, tint);
            g.setColorAt(std::clamp(link.neck, 0.0, 1.0), tint);
            // With the neck at 0.4 the tint is solid up to 0.4 and gone at 0.7; from a neck of 0.7
            // on, the fade ends at the far end of the link.
            g.setColorAt(std::min(std::clamp(link.neck, 0.0, 1.0) + 0.3, 1.0), clear);
            painter->fillPath(bridge, g);
        }
    }

    // Hover was already composed into the tint when there are no bridges; painting it again would
    // double it. With bridges it needs its own fill, since the tint below is not one colour.
    if (hover > 0 && !(tint.alpha() > 0 && !bridges))
        painter->fillPath(fullPath, QColor::fromRgbF(1, 1, 1, float(hover)));

    // After the pointer is gone the last position still places the light, so it can fade out where
    // it was.
    const auto point = s.pointer ? s.pointer : s.lastPointer;
    if (look.lightOpacity > 0 && point) {
        // A button 44 high gets a light of radius 44, one 120 high stops at 84.
        const double r = std::min(84.0, look.height);
        if (r > 0) {
            painter->save();
            painter->setOpacity(kLightPeak * look.lightOpacity);
            fillWithLight(*painter, fullPath, *point + m, r, look.devicePixelRatio);
            painter->restore();
        }
    }

    for (const auto& link : links) {
        if (!(link.open > 0))
            continue;
        const GlassButtonState partner = model->state(link.partner);
        // Press may lie outside 0...1: 1.1 counts as 1, and a negative or NaN value as 0, which
        // skips the link.
        const double c = partner.press >= 0 ? std::min(partner.press, 1.0) : 0.0;
        if (!(c > 0.001) || !partner.lastPointer)
            continue;
        const double radius = std::min(84.0, partner.height);
        if (!(radius > 0))
            continue;
        const QPointF neck = link.from + (link.to - link.from) * link.neck;
        QPointF d = link.from - link.to;
        // With the link's ends less than 0.5 apart their direction means little, so the light is
        // sent from the neck towards the button's centre instead.
        if (std::hypot(d.x(), d.y()) < 0.5)
            d = QPointF(link.size.width() / 2 - neck.x(), link.size.height() / 2 - neck.y());
        d /= std::max(std::hypot(d.x(), d.y()), 0.001);
        // A button of 100 x 40 with the link half open lets the light in for 100 * 2 * 0.5 + 3 =
        // 103 beyond the neck.
        const double reach = std::max(link.size.width(), link.size.height()) * 2.0 * link.open + 3.0;

        GlassSkinShape partnerShape{baseShape(partner, link.partnerCornerRadius), {}, kMargin};
        for (const auto& other : model->gooSkins.value(link.partner))
            partnerShape.goo.push_back(other.half);
        // The margin that leads into frame coordinates and the one by which the partner's own
        // frame is grown cancel out, so partnerOrigin is used as it stands.
        const QRectF partnerFrame(link.partnerOrigin,
                                  QSizeF(link.partnerSize.width() + 2 * kMargin, link.partnerSize.height() + 2 * kMargin));
        // The partner's own skin lights the area inside its outline; leaving it out here keeps the
        // overlap from being lit twice.
        const QPainterPath region = goo_shapes::subtracted(fullPath, partnerShape.path(partnerFrame));
        if (region.isEmpty())
            continue;

        // The light, cut to this button and faded from the neck, drawn as one layer.
        const qreal dpr = look.devicePixelRatio;
        // The layer is sized in device pixels, while its pixel ratio lets the painter below work
        // in the same logical coordinates as the frame.
        QImage layer((frame.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        layer.setDevicePixelRatio(dpr);
        layer.fill(Qt::transparent);
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        fillWithLight(lp, region, *partner.lastPointer + link.partnerOrigin + m, radius, dpr);
        // Keeps what is in the layer in proportion to the alpha painted next. Done straight on the
        // target, this would also erase the tint and hover below, hence the separate layer.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(neck + m, neck + d * reach + m);
        fade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 1));
        fade.setColorAt(0.25, QColor::fromRgbF(1, 1, 1, 0.84f));
        fade.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.5));
        fade.setColorAt(0.75, QColor::fromRgbF(1, 1, 1, 0.16f));
        fade.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        lp.fillRect(frame, fade);
        lp.end();
        painter->save();
        // Follows the partner's press rather than this button's lightOpacity: a press of 0.5 gives
        // 0.19.
        painter->setOpacity(kLightPeak * c);
        painter->drawImage(frame, layer);
        painter->restore();
    }
}

} // namespace tarvik

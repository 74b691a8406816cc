/*
 * Traces outlines of a notch surface at its presented pose: a painted item fills the one its role
 * selects, and a glass shape supplies the bubble inside a padded box. Both hold the surface weakly
 * and follow it through followSurface(), so a change of state leads to a repaint or to the shape's
 * own changed() signal. Paths are rebuilt from the current state on each request.
 */
#include "notch/glass-views/notch_surface_shape.h"

#include "notch/chrome/inset_glass_bubble_shape.h"
#include "notch/glass-views/notch_surface.h"
#include "notch/outline/intro_ink.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_shapes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tarvik {

NotchSurfaceShape::NotchSurfaceShape(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void NotchSurfaceShape::setSurface(NotchSurface *surface)
{
    if (!followSurface(this, surface_, link_, surface, [this] { update(); }))
        return;
    Q_EMIT surfaceChanged();
    update();
}

void NotchSurfaceShape::setRole(Role role)
{
    if (role == role_)
        return;
    role_ = role;
    Q_EMIT roleChanged();
    update();
}

void NotchSurfaceShape::setColor(const QColor &color)
{
    if (color == color_)
        return;
    color_ = color;
    Q_EMIT colorChanged();
    update();
}

QPainterPath NotchSurfaceShape::path() const
{
    // A destroyed surface leaves the weak pointer null, and the negated comparisons also reject
    // NaN sizes.
    if (!surface_ || !(width() > 0) || !(height() > 0))
        return {};
    const NotchSurfaceState &s = surface_->state();
    const QRectF rect(0, 0, width(), height());
    const GlassMorph morph = s.morph.clamped();
    switch (role_) {
    case Role::Classic: {
        NotchShape shape;
        shape.notchSize = s.notchSize;
        shape.isWidthFineTuning = s.widthFineTuning;
        return shape.path(rect);
    }
    case Role::Bubble: {
        BubbleOutlineShape shape;
        shape.progress = surface_->clampedPose();
        shape.notchSize = s.notchSize;
        shape.fineTuning = s.fineTuning;
        shape.warp = s.warp;
        shape.morph = morph;
        return shape.path(rect);
    }
    case Role::InkVeil: {
        IntroInkShape shape;
        shape.ink = surface_->ink().value_or(0.0);
        shape.morph = morph;
        shape.warp = s.warp;
        shape.notchSize = s.notchSize;
        shape.fineTuning = s.fineTuning;
        return shape.path(rect);
    }
    case Role::InsetBubble: {
        // Must match NotchSurface::insetShape() field for field, or this outline would drift from
        // the mask that layers are cut with.
        InsetGlassBubbleShape shape;
        shape.pose = surface_->clampedPose();
        shape.notchSize = s.notchSize;
        shape.fineTuning = s.fineTuning;
        shape.restPose = s.targetPose;
        shape.warp = s.warp;
        shape.morph = morph;
        return shape.path(rect);
    }
    }
    return {};
}

void NotchSurfaceShape::paint(QPainter *painter)
{
    QPainterPath p = path();
    // A non-empty path implies a live surface, which the veil branch below relies on when it
    // dereferences the pointer.
    if (p.isEmpty())
        return;
    p.setFillRule(Qt::WindingFill);
    painter->setRenderHint(QPainter::Antialiasing);
    if (role_ == Role::InkVeil) {
        // Solid over the classic outline; over the bubble a shade at its top only.
        const double d = std::clamp(surface_->ink().value_or(0.0), 0.0, 1.0);
        // Black lies above the first point and clear below the second. At ink 1 they sit at 1.05
        // and 1.6 heights, so the whole item is solid; at ink 0 they sit at 0.05 and 0.35.
        QLinearGradient shade(QPointF(0.5 * width(), (d + 0.05) * height()),
                              QPointF(0.5 * width(), (1.25 * d + 0.35) * height()));
        shade.setColorAt(0, Qt::black);
        shade.setColorAt(1, QColor(0, 0, 0, 0));
        painter->fillPath(p, shade);
        return;
    }
    // The classic role takes its colour and opacity from the surface, so the color property has no
    // effect on it.
    painter->fillPath(p, role_ == Role::Classic && surface_ ? surface_->classicFill() : color_);
}

void NotchBubbleBoxShape::setSurface(NotchSurface *surface)
{
    if (!followSurface(this, surface_, link_, surface, &GlassShape::changed))
        return;
    Q_EMIT surfaceChanged();
    Q_EMIT changed();
}

void NotchBubbleBoxShape::setPadding(double padding)
{
    // A non-finite padding is ignored and the previous one kept.
    if (!std::isfinite(padding) || padding == padding_)
        return;
    padding_ = padding;
    Q_EMIT paddingChanged();
    Q_EMIT changed();
}

void NotchBubbleBoxShape::setContent(QSizeF content)
{
    if (content == content_)
        return;
    content_ = content;
    Q_EMIT contentChanged();
    Q_EMIT changed();
}

QPainterPath NotchBubbleBoxShape::path(const QRectF &rect) const
{
    if (!surface_)
        return {};
    const NotchSurfaceState &s = surface_->state();
    // The top edge gets no padding. A 200 by 100 rect with padding 20 gives a box 160 wide and 80
    // high starting at x 20, y 0; padding of half the width or more gives an empty path.
    const QRectF box = rect.adjusted(padding_, 0, -padding_, -padding_);
    if (!(box.width() > 0) || !(box.height() > 0))
        return {};
    BubbleOutlineBoxShape shape;
    shape.content = content_;
    shape.notchSize = s.notchSize;
    shape.fineTuning = s.fineTuning;
    shape.morph = s.morph.clamped();
    shape.warp = s.warp;
    return shape.path(box);
}

} // namespace tarvik

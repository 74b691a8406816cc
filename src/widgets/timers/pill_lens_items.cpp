/*
 * Puts the pill geometry on screen and exposes its inputs to QML. The setters drop values that are
 * not finite or not new, and then announce the change. The track item paints itself in two clipped
 * passes, outside and inside the lens; the morph item paints nothing itself and supplies a glass
 * slab on request. Both follow a motion object for the warp and skip its updates while there is
 * nothing to show.
 */
#include "widgets/timers/pill_lens_items.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvik {

namespace {

// Inputs that are not finite keep the last good value.
bool takeFinite(double& field, double v)
{
    // The result tells the setter whether to signal, so a repeated value causes no repaint.
    if (!std::isfinite(v) || v == field)
        return false;
    field = v;
    return true;
}

bool takeFiniteSize(QSizeF& field, QSizeF s)
{
    // Both sides must be finite for either to be taken; a size is never half updated.
    if (!std::isfinite(s.width()) || !std::isfinite(s.height()) || s == field)
        return false;
    field = s;
    return true;
}

// A stroke is centred on its path, so callers inset by half the pen width, 0.25 for a 0.5 pen, to
// keep the rim inside the capsule.
QPainterPath lensCapsulePath(const QRectF& r, double inset = 0)
{
    const QRectF c = r.adjusted(inset, inset, -inset, -inset);
    const double radius = std::min(c.width(), c.height()) / 2.0;
    QPainterPath path;
    path.addRoundedRect(c, radius, radius);
    return path;
}

// The track's glass where our own glass is not drawn: a light capsule with a fine rim.
void paintTrackCapsule(QPainter* p, const QRectF& r)
{
    p->fillPath(lensCapsulePath(r), QColor::fromRgbF(1, 1, 1, 0.12f));
    p->setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.20f), 0.5));
    p->drawPath(lensCapsulePath(r, 0.25));
}

// The lit capsule the lens shows.
void paintGlassLight(QPainter* p, const QRectF& r, const QColor& tint)
{
    // The tint goes down first, so the white sheen and rim stay visible over it.
    if (tint.alpha() > 0)
        p->fillPath(lensCapsulePath(r), tint);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.10f));
    fill.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.03f));
    p->fillPath(lensCapsulePath(r), fill);
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.34f));
    rim.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.05f));
    rim.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0.16f));
    p->setPen(QPen(QBrush(rim), 0.75));
    p->setBrush(Qt::NoBrush);
    p->drawPath(lensCapsulePath(r, 0.375));
}

} // namespace

PillLensTrack::PillLensTrack(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PillLensTrack::changed()
{
    Q_EMIT inputsChanged();
    update();
}

void PillLensTrack::setMotion(PillMotion* m)
{
    if (m == motion_)
        return;
    // The old motion must stop driving repaints before the new one takes over.
    disconnect(warpConnection_);
    motion_ = m;
    // A warp change only repaints; inputsChanged is not sent, as no input has changed. Without a
    // lens the warp is not drawn, so the repaint is skipped.
    if (m)
        warpConnection_ = connect(m, &PillMotion::warpChanged, this, [this] {
            if (hasLens())
                update();
        });
    changed();
}

void PillLensTrack::setCenterX(double v)
{
    if (takeFinite(centerX_, v))
        changed();
}

void PillLensTrack::setAmount(double v)
{
    if (takeFinite(amount_, v))
        changed();
}

void PillLensTrack::setRestSize(QSizeF s)
{
    if (takeFiniteSize(rest_, s))
        changed();
}

void PillLensTrack::setPillSize(QSizeF s)
{
    if (takeFiniteSize(pill_, s))
        changed();
}

void PillLensTrack::setSigma(QSizeF s)
{
    if (takeFiniteSize(sigma_, s))
        changed();
}

void PillLensTrack::setLensScale(double v)
{
    // Clamped before comparing, so 1.3 after 1.0 counts as no change. A value that is not finite
    // resets the scale to 1 here, where the other numeric setters keep the old value.
    v = pill_lens::lensScale(v);
    if (v == scale_)
        return;
    scale_ = v;
    changed();
}

void PillLensTrack::setTint(const QColor& c)
{
    if (c == tint_)
        return;
    tint_ = c;
    changed();
}

// Uses the item's own height as the track height, so the result is in item coordinates.
QRectF PillLensTrack::lensRect() const
{
    return pill_lens::lensRect(centerX_, amount_, rest_, pill_, height());
}

void PillLensTrack::paint(QPainter* p)
{
    const QRectF r = boundingRect();
    if (r.isEmpty())
        return;
    p->setRenderHint(QPainter::Antialiasing);
    if (!hasLens()) {
        paintTrackCapsule(p, r);
        return;
    }
    const QRectF lens = lensRect();
    const BubbleWarp warp = motion_ ? motion_->warp() : BubbleWarp::zero();
    const QPainterPath inside = pill_lens::lensOutline(lens, warp, sigma_);
    p->save();
    // Keeps the plain capsule out of the lens, so the two looks meet at the outline instead of
    // adding up.
    p->setClipPath(pill_lens::aroundLens(inside, r));
    paintTrackCapsule(p, r);
    p->restore();
    // A lens without area leaves no hole in the clip above, so the track has already been painted
    // whole.
    if (inside.isEmpty())
        return;
    p->save();
    p->setClipPath(inside);
    // The lit capsule has the size of the zoomed track, not of the lens; the clip cuts out the
    // part the lens shows. Its zoom is about centerX, so it stays aligned with the track there.
    paintGlassLight(p, pill_lens::zoomedTrack(r.size(), centerX_, pill_lens::contentZoom(scale_, amount_)), tint_);
    p->restore();
}

void GlassCollapse::setRestSize(QSizeF s)
{
    if (takeFiniteSize(rest_, s))
        Q_EMIT changed();
}

void GlassCollapse::setPillSize(QSizeF s)
{
    if (takeFiniteSize(pill_, s))
        Q_EMIT changed();
}

void GlassCollapse::setIntoRest(bool on)
{
    if (on == intoRest_)
        return;
    intoRest_ = on;
    Q_EMIT changed();
}

void GlassCollapse::setShown(double v)
{
    if (takeFinite(shown_, v))
        Q_EMIT changed();
}

// Worked out afresh on each call: the direction picks the state at shown 0, and at() blends it
// towards identity.
GlassCollapseState GlassCollapse::state() const
{
    const GlassCollapseState active =
        intoRest_ ? GlassCollapseState::intoRest(rest_, pill_) : GlassCollapseState::outOfRest(rest_, pill_);
    return active.at(shown_);
}

NativePillMorph::NativePillMorph(QQuickItem* parent)
    : QQuickItem(parent)
    , slabs_(new GlassSlabSource(this))
{
    // Reads the members when the glass asks, not when it is set, so emitting changed() on the
    // source is enough to have the slab rebuilt from the latest values.
    slabs_->setProvider([this](double, double) {
        // The pill's own size, whatever size the glass asks with.
        const BubbleWarp warp = motion_ ? motion_->driver().warp : BubbleWarp::zero();
        return std::vector<GlassSlab>{pill_lens::pillSlab(pill_, pillMorphScale(), warp)};
    });
    // Brings visibility and opacity in line with the default amount before the first setter runs.
    apply();
}

void NativePillMorph::setAmount(double v)
{
    if (takeFinite(amount_, v))
        apply();
}

void NativePillMorph::setFrom(QSizeF s)
{
    if (takeFiniteSize(from_, s))
        apply();
}

void NativePillMorph::setPillSize(QSizeF s)
{
    if (takeFiniteSize(pill_, s))
        apply();
}

void NativePillMorph::setMotion(PillMotion* m)
{
    if (m == motion_)
        return;
    disconnect(stepConnection_);
    motion_ = m;
    // Each step changes only the warp, so the slab is renewed without touching visibility or
    // opacity.
    if (m)
        stepConnection_ = connect(m, &PillMotion::stepped, this, [this] {
            if (drawn())
                Q_EMIT slabs_->changed();
        });
    apply();
}

// The common end of the setters. morphChanged is sent even while hidden, so bindings stay current;
// the slab waits until the pill is drawn, and the call that takes the amount past 0.01 renews it.
void NativePillMorph::apply()
{
    setVisible(drawn());
    setOpacity(NativePillMorphModel::opacity(amount_));
    Q_EMIT morphChanged();
    if (drawn())
        Q_EMIT slabs_->changed();
}

} // namespace tarvik

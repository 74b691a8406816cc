/*
 * Supplies the glass spotlight with its cut-out mask, its shader arguments and its flicker veil.
 * The mask item and the state object each attach to a NotchSurface through followSurface and work
 * out their values again in follow(), which compares them with the last ones so that unchanged
 * state causes no repaint or signal. The veil takes a path of its own: a FlickerVeil supplies a
 * track of values, and tick() samples it at the scheduler's time, so tick() has to be called
 * repeatedly for the veil to move.
 */
#include "notch/glass-views/notch_glass_spotlight.h"

#include "notch/chrome/glass_spotlight.h"
#include "notch/glass-views/notch_surface.h"
#include "notch/outline/glass_decorations.h"
#include "platform/scheduler.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

// The spotlight's pose and its warp are both read from this context, so within one follow() they
// describe the same surface state.
GlassDecorationContext surfaceContext(const NotchSurface &surface)
{
    const NotchSurfaceState &s = surface.state();
    return makeDecorationContext(s.pose, s.stainLag, s.morph.clamped(), s.warp, s.notchSize, s.fineTuning, 0.0,
                                 s.targetPose);
}

} // namespace

GlassOutlineMask::GlassOutlineMask(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void GlassOutlineMask::setSurface(NotchSurface *surface)
{
    if (!followSurface(this, surface_, link_, surface, &GlassOutlineMask::follow))
        return;
    // With the old key dropped, a new surface gets its own painting even when its shape and size
    // equal the last one's.
    painted_.reset();
    Q_EMIT surfaceChanged();
    follow();
}

std::optional<GlassOutlineMask::PaintKey> GlassOutlineMask::paintedKey() const
{
    if (!surface_)
        return std::nullopt;
    return PaintKey{surface_->insetShape(), size()};
}

void GlassOutlineMask::follow()
{
    // The outline stays while the pose, the pull and the size do; unused, it is not drawn.
    if (isVisible() && paintedKey() != painted_)
        update();
}

void GlassOutlineMask::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // follow() asks for nothing while the item is hidden, so changes made meanwhile are caught up
    // here when it shows again. On hiding, the same call does nothing.
    if (change == ItemVisibleHasChanged)
        follow();
}

void GlassOutlineMask::paint(QPainter *painter)
{
    // The key is stored before drawing, so that follow() later compares against the state this
    // picture was made from.
    painted_ = paintedKey();
    if (!painted_)
        return;
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The mask is requested at device resolution but drawn into a rectangle in item units, which
    // keeps its edge sharp on scaled screens.
    const QImage &mask = surface_->insetMask(size(), dpr);
    if (!mask.isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), mask);
}

GlassSpotlightState::GlassSpotlightState(QObject *parent)
    : QObject(parent)
    , ownScheduler_(std::make_unique<QtScheduler>())
    , scheduler_(ownScheduler_.get())
    , flicker_(new FlickerVeil(scheduler_, this))
{
    // Sampling at once lets a new track take effect, or an ended one drop the veil to 0, without
    // waiting for the next outside tick().
    connect(flicker_, &FlickerVeil::trackChanged, this, [this] {
        Q_EMIT flickeringChanged();
        tick();
    });
    // With no surface yet this runs at pose 0 with default settings, so the properties already
    // hold computed arguments.
    follow();
}

// The given scheduler is borrowed and ownScheduler_ stays empty.
GlassSpotlightState::GlassSpotlightState(Scheduler *scheduler, QObject *parent)
    : QObject(parent)
    , scheduler_(scheduler)
    , flicker_(new FlickerVeil(scheduler_, this))
{
    connect(flicker_, &FlickerVeil::trackChanged, this, [this] {
        Q_EMIT flickeringChanged();
        tick();
    });
    follow();
}

// Left to QObject's child cleanup, flicker_ would be deleted only after the members, ownScheduler_
// among them, were gone.
GlassSpotlightState::~GlassSpotlightState()
{
    // The veil cancels its renewal on the scheduler it was given, which must outlive it.
    delete flicker_;
}

void GlassSpotlightState::setSurface(NotchSurface *surface)
{
    if (!followSurface(this, surface_, link_, surface, &GlassSpotlightState::follow))
        return;
    Q_EMIT surfaceChanged();
    follow();
}

void GlassSpotlightState::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
    follow();
}

bool GlassSpotlightState::flickering() const
{
    return !flicker_->track().isEmpty();
}

void GlassSpotlightState::follow()
{
    const double pose = surface_ ? surfaceContext(*surface_).pose : 0.0;
    // The user's settings come with the surface.
    const SpotlightArguments a = spotlightArguments(surface_ ? surface_->state().spotlight : GlassSpotlightSettings{}, pose);
    const QSizeF canvas(a.canvas);
    if (canvas != canvas_ || a.strength != strength_ || a.glow != glow_ || a.spotSize != spotSize_
        || a.fade != fade_ || a.haze != haze_) {
        canvas_ = canvas;
        strength_ = a.strength;
        glow_ = a.glow;
        spotSize_ = a.spotSize;
        fade_ = a.fade;
        haze_ = a.haze;
        Q_EMIT argumentsChanged();
    }
    flicker_->setShown(shown_);
    flicker_->setActive(pose > kGlassLivePose);
    QMatrix4x4 unwarp;
    // Without a surface or a real area the matrix stays the identity.
    if (surface_ && size_.width() > 0 && size_.height() > 0) {
        bool invertible = false;
        const QTransform back =
            spotlightWarp(surfaceContext(*surface_), spotlightArea(QRectF(QPointF(0, 0), size_))).inverted(&invertible);
        // A warp folded flat leaves the light where it was.
        if (invertible)
            unwarp = QMatrix4x4(back);
    }
    if (unwarp != unwarp_) {
        unwarp_ = unwarp;
        Q_EMIT unwarpChanged();
    }
}

void GlassSpotlightState::setSize(QSizeF size)
{
    if (size == size_)
        return;
    size_ = size;
    Q_EMIT sizeChanged();
    follow();
}

void GlassSpotlightState::tick()
{
    const QList<double> track = flicker_->track();
    if (track.isEmpty()) {
        setVeil(0.0);
        return;
    }
    // The track advances 30 values per unit of scheduler time. An elapsed 0.05 gives at = 1.5, so
    // the veil lies halfway between values 1 and 2. Past the end, i and j both stop at the last
    // index and the veil holds the last value; a start still ahead counts as 0.
    const double at = std::max(0.0, (scheduler_->now() - flicker_->trackStart()) * 30.0);
    const qsizetype i = std::min<qsizetype>(static_cast<qsizetype>(at), track.size() - 1);
    const qsizetype j = std::min<qsizetype>(i + 1, track.size() - 1);
    const double f = std::clamp(at - static_cast<double>(i), 0.0, 1.0);
    setVeil(track[i] + (track[j] - track[i]) * f);
}

void GlassSpotlightState::setVeil(double veil)
{
    // A NaN never equals itself, so if it were stored the comparison below would signal a change
    // on each tick.
    if (!std::isfinite(veil))
        veil = 0.0;
    if (veil == veil_)
        return;
    veil_ = veil;
    Q_EMIT veilChanged();
}

} // namespace tarvik

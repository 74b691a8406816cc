#include "notch/interaction/notch_scroll_gestures.h"

#include "notch/interaction/intro_pager.h"
#include "notch/interaction/notch_view_model.h"
#include "settings-model/general_settings.h"
#include "ui-kit/motion/pan_padding.h"
#include "ui-kit/motion/springs.h"

#include <QMarginsF>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * (1.0 + std::abs(a) + std::abs(b));
}

bool nearPoint(QPointF a, QPointF b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y());
}

} // namespace

// What one callback reads of the panel, taken once at its start.
struct NotchScrollGestures::Env {
    Mode mode = Mode::closed;
    GeneralSettings general;
    GestureControlSettings gestures;
    bool reduceMotion = false;

    bool transluscent() const { return general.transluscent; }
    bool glass() const { return gestures.allowGestures && general.transluscent; }
    bool glassMotion() const { return general.transluscent && !reduceMotion; }
    bool open() const { return mode == Mode::nook || mode == Mode::tray; }
    // The travel that switches the page.
    int direction() const { return mode == Mode::nook ? -1 : 1; }
};

NotchScrollGestures::NotchScrollGestures(NotchViewModel& model, Panel panel, QObject* parent)
    : QObject(parent), model_(&model), panel_(std::move(panel))
{
}

NotchScrollGestures::~NotchScrollGestures() = default;

NotchScrollGestures::Mode NotchScrollGestures::mode() const
{
    return panel_.mode ? panel_.mode() : Mode::closed;
}

NotchScrollGestures::Env NotchScrollGestures::env() const
{
    Env e;
    e.mode = mode();
    if (panel_.generalSettings)
        e.general = panel_.generalSettings();
    if (panel_.gestureControlSettings)
        e.gestures = panel_.gestureControlSettings();
    e.reduceMotion = flag(panel_.reduceMotion);
    return e;
}

void NotchScrollGestures::playHaptic()
{
    if (panel_.haptic)
        panel_.haptic();
    else if (model_)
        model_->playHaptic();
}

bool NotchScrollGestures::spend()
{
    if (spent_)
        return false;
    spent_ = true;
    return true;
}

double NotchScrollGestures::closedScrubFloor() const
{
    return closedScrubFloor(env());
}

double NotchScrollGestures::closedScrubFloor(const Env& e) const
{
    if (!e.transluscent())
        return 0.0;
    if (model_ && model_->hovering())
        return 0.45;
    if (flag(panel_.quickPeeksShown) || flag(panel_.liveActivityShown))
        return 0.15;
    return 0.0;
}

bool NotchScrollGestures::scrubAllowed() const
{
    return scrubAllowed(env());
}

bool NotchScrollGestures::scrubAllowed(const Env& e) const
{
    return model_ && !flag(panel_.hidden) && !model_->showIntro() && e.gestures.controlOpenState
        && !flag(panel_.indicatorShown);
}

bool NotchScrollGestures::tabSwipeAllowed() const
{
    return tabSwipeAllowed(env());
}

bool NotchScrollGestures::tabSwipeAllowed(const Env& e) const
{
    return model_ && e.open() && !flag(panel_.isEditing) && !flag(panel_.hidden) && !flag(panel_.indicatorShown)
        && !model_->gestures().scrubCommitting();
}

Spring NotchScrollGestures::pageSpring() const
{
    return pageSpring(env());
}

Spring NotchScrollGestures::pageSpring(const Env& e) const
{
    if (e.reduceMotion)
        return kReducedSpring;
    return e.transluscent() ? glassSpringAnimation : kPlainSpring;
}

bool NotchScrollGestures::capturesContentDrags(bool ownerAllows) const
{
    const Env e = env();
    return ownerAllows && model_ && (e.open() || model_->showIntro()) && !flag(panel_.isEditing)
        && e.gestures.allowGestures;
}

bool NotchScrollGestures::restarted(QSizeF translation, QPointF smoothedDelta) const
{
    // The tracker starts the translation and the smoothed delta again at every began: a
    // smoothed delta that is the newest translation's own share, and not the continuation
    // of the previous one, is the first movement of a new gesture.
    const QPointF t(translation.width(), translation.height());
    const QPointF last(lastTranslation_.width(), lastTranslation_.height());
    const double a = smoothingFactor;
    const bool fresh = nearPoint(smoothedDelta, a * t);
    const bool continued = nearPoint(smoothedDelta, (1.0 - a) * lastSmoothedDelta_ + a * (t - last));
    return fresh && !continued;
}

void NotchScrollGestures::handleDragChanged(QSizeF translation, QPointF smoothedDelta, QSizeF velocity)
{
    NotchViewModel* m = model_;
    if (!m)
        return;
    // The input tells no began. A gesture whose end was lost is ended here, at rest, so
    // it holds neither the notch half-scrubbed nor the pan.
    if (gestureOpen_ && restarted(translation, smoothedDelta))
        endGesture(QSizeF(0, 0));
    if (!gestureOpen_) {
        gestureOpen_ = true;
        spent_ = false;
    }
    lastTranslation_ = translation;
    lastSmoothedDelta_ = smoothedDelta;

    const Env e = env();
    const double sx = smoothedDelta.x();
    const double sy = smoothedDelta.y();
    // Smoothed over the gesture: one event's own speed would let a gentle first touch
    // count as a fast swipe.
    const double vy = velocity.height();

    m->gestures().beginPan();
    if (m->showIntro()) {
        if (e.gestures.allowGestures)
            introDrag(e, translation, smoothedDelta);
        return;
    }

    const auto finish = [&] {
        if (e.glass())
            m->gestures().feedWarp(sx, sy);
    };
    // Once something decisive has fired, the rest of the gesture only bends the glass.
    if (m->cancelPan() || !e.gestures.allowGestures || spent_) {
        finish();
        return;
    }
    if (tabSwipe(e, translation, smoothedDelta))
        return;

    const double tx = std::abs(translation.width());
    const double ty = std::abs(translation.height());
    const bool scrubbable = scrubAllowed(e);

    if (scrubbable && e.mode != Mode::dragging) {
        if ((!m->scrubExpansion() || m->gestures().scrubCommitting()) && sy != 0.0
            && (e.mode != Mode::closed || tx <= ty))
            m->gestures().beginScrub(e.mode != Mode::closed, closedScrubFloor(e));
        if (m->scrubExpansion()) {
            queueScrubStep(e, smoothedDelta);
            return;
        }
    }

    // The open glass follows the fingers sideways.
    if (scrubbable && e.transluscent() && e.mode != Mode::closed && e.mode != Mode::dragging && tx > ty) {
        m->gestures().feedScrubLateral(sx, 1.0);
        finish();
        return;
    }

    // A push upward shrinks the notch until it closes or hides.
    const QMarginsF raw = m->panRawPadding();
    if (sy >= 0.0 || m->scrubExpansion() || std::max(raw.left(), raw.right()) >= kWideStretch) {
        if (m->scaleDown() != 0.0)
            m->animate(kResetSpring, [m] { m->setScaleDown(0.0); });
    } else {
        const bool closed = e.mode == Mode::closed;
        const double s0 = closed ? 0.3 : 0.1;
        const double t = std::max(0.0, 1.0 + 0.25 * sy / 150.0);
        const double scale = m->scaleDown() + s0 * (1.0 - t);
        m->setScaleDown(scale);
        if (scale > (closed ? 0.1 : 0.03) || vy < -kFastSwipe) {
            if (!closed) {
                if (spend()) {
                    playHaptic();
                    if (panel_.closeNotch)
                        panel_.closeNotch(true, false);
                }
            } else if (!flag(panel_.hidden) && flag(panel_.liveActivityShown) && spend()) {
                playHaptic();
                if (panel_.hideNotch)
                    panel_.hideNotch();
            }
        }
    }

    if (mode() != Mode::closed) {
        finish();
        return;
    }

    // The closed notch stretches toward the fingers.
    const double w = flag(panel_.mediaActivityShown) ? 1.0 : 0.5;
    const bool sideways = tx > ty;
    m->setPanRawPadding(QMarginsF(raw.left() + (sideways && sx < 0.0 ? std::abs(sx) * w : 0.0), 0.0,
                                  raw.right() + (sideways && sx > 0.0 ? sx * w : 0.0),
                                  raw.bottom() + std::max(sy, 0.0)));
    m->animate(kResetSpring, [&] {
        QMarginsF p = m->panRawPadding();
        if (!sideways && (p.left() != 0.0 || p.right() != 0.0)) {
            p.setLeft(0.0);
            p.setRight(0.0);
        } else if (sideways && sx > 0.0) {
            p.setLeft(0.0);
        } else if (sideways && sx < 0.0) {
            p.setRight(0.0);
        }
        m->setPanRawPadding(p);
    });

    const bool openable = e.gestures.controlOpenState || flag(panel_.hidden);
    if (!m->scrubExpansion() && vy > kFastSwipe && openable && spend()) {
        playHaptic();
        if (panel_.openNotch)
            panel_.openNotch(Mode::nook);
    }
    if (m->cancelPan()) {
        finish();
        return;
    }
    if (m->panPadding().bottom() > kPullOpenStretch && !m->scrubExpansion()
        && mode() == Mode::closed && openable && spend()) {
        playHaptic();
        if (panel_.openNotch)
            panel_.openNotch(Mode::nook);
    }

    if (flag(panel_.mediaActivityShown) && e.gestures.controlMedia
        && m->panPadding().bottom() < kMediaDownwardLimit) {
        if (m->panPadding().left() > kMediaStretch)
            mediaPan(-1);
        if (m->panPadding().right() > kMediaStretch)
            mediaPan(+1);
    }
    finish();
}

void NotchScrollGestures::mediaPan(int step)
{
    NotchViewModel* m = model_;
    if (!spend())
        return;
    playHaptic();
    m->animate(kResetSpring, [&] {
        m->setPanRawPadding(QMarginsF());
        m->setCancelPan(true);
        m->setPanGestureCounter(m->panGestureCounter() + step);
    });
}

bool NotchScrollGestures::tabSwipe(const Env& e, QSizeF t, QPointF s)
{
    NotchViewModel* m = model_;
    if (!tabSwipeAllowed(e))
        return false;
    const int d = e.direction();
    if (!m->gestures().tabSwipeAxis()) {
        if (std::hypot(t.width(), t.height()) < kAxisLockTravel)
            return false;
        if (std::abs(t.width()) <= kAxisRatio * std::abs(t.height())) {
            m->gestures().lockTabSwipeAxis(NotchGestureState::TabSwipeAxis::vertical);
            return false;
        }
        m->gestures().lockTabSwipeAxis(NotchGestureState::TabSwipeAxis::horizontal);
        // A scrub begun before the axis was known gives way to the page swipe.
        if (m->scrubExpansion())
            m->animate(e.transluscent() ? glassSpringAnimation : kPlainSpring, [m] { m->gestures().finishScrub(); });
        if (panel_.beginTabSwap)
            panel_.beginTabSwap(d);
    }
    if (m->gestures().tabSwipeAxis() != NotchGestureState::TabSwipeAxis::horizontal)
        return false;
    const QPointer<NotchViewModel> model(m);
    const bool glass = e.glass();
    const bool glassMotion = e.glassMotion();
    m->gestures().enqueueScrubWork([model, s, d, glass, glassMotion] {
        if (!model)
            return;
        model->gestures().feedTabSwipe(s.x(), d);
        if (glassMotion)
            model->gestures().feedScrubLateral(s.x(), 1.0);
        if (glass)
            model->gestures().feedWarp(s.x(), s.y());
    });
    return true;
}

void NotchScrollGestures::queueScrubStep(const Env& e, QPointF s)
{
    NotchViewModel* m = model_;
    const QPointer<NotchViewModel> model(m);
    const double queuedExpansion = m->scrubExpansion().value_or(0.0);
    const bool transluscent = e.transluscent();
    const bool glass = e.glass();
    // Only the open Nook's widgets can be edited.
    const bool editable = e.mode == Mode::nook && !flag(panel_.isEditing);
    const QPointer<NotchScrollGestures> self(this);
    m->gestures().enqueueScrubWork([model, self, s, queuedExpansion, transluscent, glass, editable] {
        if (!model)
            return;
        model->gestures().feedScrub(s.y());
        if (transluscent)
            model->gestures().feedScrubLateral(s.x(), model->scrubExpansion().value_or(queuedExpansion));
        if (glass)
            model->gestures().feedWarp(s.x(), s.y());
        // Pulled far enough past open, a release enters widget editing; the mark ticks
        // both ways.
        const bool armed = editable && model->scrubExpansion() && model->scrubClosing()
            && model->scrubOvershoot() >= kEditPullOvershoot;
        if (armed != model->editPullArmed()) {
            if (self)
                self->playHaptic();
            model->animate(standardSpring, [&] { model->setEditPullArmed(armed); });
        }
    });
}

void NotchScrollGestures::introDrag(const Env& e, QSizeF t, QPointF s)
{
    NotchViewModel* m = model_;
    IntroPager* pager = m->introPager();
    if (!pager->axis && std::hypot(t.width(), t.height()) >= kAxisLockTravel) {
        if (std::abs(t.width()) > kAxisRatio * std::abs(t.height())) {
            pager->axis = IntroPager::Axis::horizontal;
            pager->beginSwipe(t.width() < 0.0 ? -1.0 : 1.0);
        } else {
            pager->axis = IntroPager::Axis::vertical;
        }
    }
    const QPointer<NotchViewModel> model(m);
    const std::optional<IntroPager::Axis> axis = pager->axis;
    const bool glass = e.glass();
    const bool glassMotion = e.glassMotion();
    m->gestures().enqueueScrubWork([model, axis, s, glass, glassMotion] {
        if (!model)
            return;
        if (axis == IntroPager::Axis::vertical) {
            if (glassMotion)
                model->gestures().feedIntroPull(s.y());
        } else if (axis == IntroPager::Axis::horizontal) {
            model->introPager()->drag(s.x());
            if (glassMotion)
                model->gestures().feedScrubLateral(s.x(), 1.0);
        }
        if (glass)
            model->gestures().feedWarp(s.x(), s.y());
    });
}

void NotchScrollGestures::handleDragEnded(QSizeF translation, QPointF smoothedDelta, QSizeF velocity)
{
    Q_UNUSED(translation);
    Q_UNUSED(smoothedDelta);
    endGesture(velocity);
}

void NotchScrollGestures::endGesture(QSizeF velocity)
{
    NotchViewModel* m = model_;
    gestureOpen_ = false;
    spent_ = false;
    lastTranslation_ = QSizeF(0, 0);
    lastSmoothedDelta_ = {};
    if (!m)
        return;
    const Env e = env();
    const double vx = velocity.width();
    const double vy = velocity.height();

    m->gestures().flushScrubQueue();
    m->setCancelPan(false);
    m->gestures().endPan();
    m->gestures().endWarp();

    if (m->showIntro()) {
        if (panel_.endIntroSwipe)
            panel_.endIntroSwipe(pageSpring(e), vx);
        m->introPager()->axis.reset();
        if (m->scrubOvershoot() != 0.0 || m->scrubLateral() != 0.0)
            m->animate(glassSpringAnimation, [m] { m->gestures().endIntroPull(); });
        return;
    }

    if (!m->scrubExpansion() && m->scrubLateral() != 0.0)
        m->animate(glassSpringAnimation, [m] { m->gestures().setScrubLateral(0.0); });

    finishTabSwipe(e, vx);

    if (!m->scrubExpansion()) {
        if (m->editPullArmed())
            m->animate(standardSpring, [m] { m->setEditPullArmed(false); });
        return;
    }
    if (m->editPullArmed()) {
        enterWidgetEditing();
        return;
    }
    // A fast swipe up on a closed notch hides it, whatever the scrub would do.
    if (!m->scrubClosing() && e.mode == Mode::closed && vy < -kFastSwipe && flag(panel_.liveActivityShown)
        && !flag(panel_.hidden)) {
        m->animate(settleSpringAnimation, [m] { m->gestures().finishScrub(); });
        if (panel_.hideNotch)
            panel_.hideNotch();
        return;
    }

    const bool commit = m->gestures().scrubShouldCommit(vy);
    if (m->scrubClosing()) {
        if (commit) {
            playHaptic();
            if (panel_.closeNotch)
                panel_.closeNotch(false, false);
            const double floor = closedScrubFloor(e);
            m->animate(settleSpringAnimation, [m, floor] { m->gestures().endScrub(floor); });
            m->setCancelPan(false);
        } else {
            m->animate(glassSpringAnimation, [m] { m->gestures().finishScrub(); });
        }
    } else {
        if (commit) {
            playHaptic();
            if (panel_.openNotch)
                panel_.openNotch(Mode::nook);
            m->animate(glassSpringAnimation, [m] { m->gestures().endScrub(1.0); });
            m->setCancelPan(false);
        } else {
            m->animate(settleSpringAnimation, [m] { m->gestures().finishScrub(); });
        }
    }
}

void NotchScrollGestures::finishTabSwipe(const Env& e, double vx)
{
    NotchViewModel* m = model_;
    if (m->gestures().tabSwipeAxis() != NotchGestureState::TabSwipeAxis::horizontal) {
        m->gestures().unlockTabSwipeAxis();
        return;
    }
    if (!e.open()) {
        m->gestures().endTabSwipe();
        if (panel_.resetTabSwapDirection)
            panel_.resetTabSwapDirection();
        return;
    }
    const int d = e.direction();
    const double travel = m->tabSwipe() * d;
    const bool change = travel >= kPageChangeTravel || (travel >= kPageFlickTravel && vx * d >= kPageFlickVelocity);
    const Spring spring = pageSpring(e);
    m->animate(spring, [m] { m->gestures().endTabSwipe(); });
    if (change && panel_.swapTab) {
        panel_.swapTab(e.mode == Mode::nook ? Mode::tray : Mode::nook, spring);
    } else if (panel_.clearTabSwapDirectionAfterSettle) {
        panel_.clearTabSwapDirectionAfterSettle();
    }
}

void NotchScrollGestures::enterWidgetEditing()
{
    NotchViewModel* m = model_;
    playHaptic();
    m->animate(standardSpring, [m] { m->setEditPullArmed(false); });
    m->animate(glassSpringAnimation, [m] { m->gestures().finishScrub(); });
    if (panel_.beginWidgetEditing)
        panel_.beginWidgetEditing(standardSpring);
    m->setCancelPan(false);
}

} // namespace tarvik

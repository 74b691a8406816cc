/*
 * Drives the widget editor's motions from a session's state. Setting a session builds a new
 * PanelAnimator and calls the subclass's attach(), which adds its channels and, where it follows
 * the session, connects to its signals. From then on the subclasses only set targets, the animator
 * moves the values, and its advanced signal is passed on so that the properties are read again.
 * Channel ids belong to the animator that gave them, so nothing may use an old id after a session
 * change; the attached_ flags guard the getters until channels exist.
 */
#include "nook/views/editor_motion.h"

#include "nook/widget_edit_session.h"
#include "ui-kit/frame_pump.h"

#include <QEasingCurve>
#include <QQuickWindow>

#include <algorithm>

namespace tarvik {

// ---- EditorMotionItem -------------------------------------------------------------------

EditorMotionItem::EditorMotionItem(QQuickItem* parent) : QQuickItem(parent) {}

EditorMotionItem::~EditorMotionItem() = default;

WidgetEditSession* EditorMotionItem::editSession() const
{
    return session_.data();
}

QObject* EditorMotionItem::session() const
{
    return session_.data();
}

void EditorMotionItem::setSession(QObject* session)
{
    // An object of another type casts to null and is treated like having no session.
    auto* s = qobject_cast<WidgetEditSession*>(session);
    if (s == session_ && (animator_ || !s))
        return;
    // The old animator is cut off and dropped before the new session is stored, so none of its
    // ticks can reach the channels that attach() is about to add.
    QObject::disconnect(tick_);
    animator_.reset();
    session_ = s;
    if (s) {
        // Frames come from whatever window the item is in when a motion starts.
        animator_ = std::make_unique<PanelAnimator>(s->scheduler(), [this](FramePump::Tick tick) {
            QQuickWindow* w = window();
            return w && w->isExposed() ? WindowFramePump::create(w, std::move(tick)) : nullptr;
        });
        tick_ = connect(animator_.get(), &PanelAnimator::advanced, this, &EditorMotionItem::advanced);
    }
    // This must come after the animator is in place, because attach() adds channels to it, and
    // before the signals, so that whoever reads a value on them gets the new channels.
    attach();
    Q_EMIT sessionChanged();
    Q_EMIT advanced();
}

std::optional<Spring> EditorMotionItem::springOf(const AnimationSpec& animation)
{
    return animation.animated ? std::optional<Spring>(animation.spring) : std::nullopt;
}

// ---- FloatingWidgetFlight ---------------------------------------------------------------

void FloatingWidgetFlight::attach()
{
    // The old cursor may live on after a session change; if its connections stayed, its changes
    // would still call follow().
    for (const auto& c : std::as_const(watch_))
        QObject::disconnect(c);
    watch_.clear();
    attached_ = false;
    WidgetEditSession* s = editSession();
    if (!s || !animator())
        return;
    WidgetEditCursor* cursor = s->cursor();
    // The channels start at the cursor's present values, so a new session shows its pose without
    // flying to it.
    ids_[kX] = animator()->add(cursor->translation().x());
    ids_[kY] = animator()->add(cursor->translation().y());
    ids_[kScale] = animator()->add(cursor->scale());
    ids_[kOpacity] = animator()->add(cursor->opacity());
    ids_[kChrome] = animator()->add(cursor->chrome());
    attached_ = true;
    const auto animated = [this] { follow(true); };
    // Each of these signals sets all five channels. One whose target has not changed keeps the
    // motion it has, so a change of scale does not disturb a running translation.
    watch_ << connect(cursor, &WidgetEditCursor::translationChanged, this, animated)
           << connect(cursor, &WidgetEditCursor::scaleChanged, this, animated)
           << connect(cursor, &WidgetEditCursor::opacityChanged, this, animated)
           << connect(cursor, &WidgetEditCursor::chromeChanged, this, animated)
           // A card appears or goes at once, in the pose it has then.
           << connect(s, &WidgetEditSession::draggedChanged, this, [this] { follow(false); });
}

void FloatingWidgetFlight::follow(bool animated)
{
    WidgetEditSession* s = editSession();
    if (!attached_ || !s)
        return;
    const WidgetEditCursor* cursor = s->cursor();
    // Nothing is shown to fly while no widget is dragged.
    const std::optional<Spring> spring = animated && s->hasDrag() ? springOf(cursor->lastAnimation()) : std::nullopt;
    const bool wallStop = cursor->lastAnimation().wallStop;
    animator()->set(ids_[kX], cursor->translation().x(), spring, wallStop);
    animator()->set(ids_[kY], cursor->translation().y(), spring, wallStop);
    animator()->set(ids_[kScale], cursor->scale(), spring, wallStop);
    animator()->set(ids_[kOpacity], cursor->opacity(), spring, wallStop);
    animator()->set(ids_[kChrome], cursor->chrome(), spring, wallStop);
}

double FloatingWidgetFlight::shown(Channel c, double rest) const
{
    // Before channels exist the card reads as at rest: no translation, with scale, opacity and
    // chrome at 1.
    return attached_ ? animator()->value(ids_[c]) : rest;
}

QPointF FloatingWidgetFlight::translation() const
{
    return {shown(kX, 0), shown(kY, 0)};
}

double FloatingWidgetFlight::cardScale() const
{
    return shown(kScale, 1);
}

double FloatingWidgetFlight::cardOpacity() const
{
    return shown(kOpacity, 1);
}

double FloatingWidgetFlight::chrome() const
{
    return shown(kChrome, 1);
}

bool FloatingWidgetFlight::moving() const
{
    return attached_ && animator()->isMoving();
}

// ---- FloatingWidgetReveal ---------------------------------------------------------------

namespace {
const Spring kBackgroundSpring{0.4, 1.0};
const Spring kMaskSpring{0.4, 1.0};
// A damping fraction below 1 lets the highlight swing past its target before it settles; the two
// springs above, at 1, do not overshoot.
const Spring kHighlightSpring{0.5, 0.35};

bool showsCard(const WidgetEditSession* s)
{
    // A quickApps drag counts as no card, so it runs no entrance.
    return s && s->hasDrag() && s->dragged()->widget != NookWidget::quickApps;
}
} // namespace

FloatingWidgetReveal::~FloatingWidgetReveal()
{
    cancelSteps();
}

void FloatingWidgetReveal::cancelSteps()
{
    // The scheduler can be gone before this item; the QPointer is then null and only the handles
    // are cleared.
    if (scheduler_) {
        scheduler_->cancel(secondStep_);
        scheduler_->cancel(glareEnd_);
    }
    secondStep_ = glareEnd_ = Scheduler::kNoHandle;
}

void FloatingWidgetReveal::attach()
{
    QObject::disconnect(watch_);
    cancelSteps();
    attached_ = false;
    shown_ = false;
    glareStart_.reset();
    glareFinished_ = false;
    WidgetEditSession* s = editSession();
    scheduler_ = s ? &s->scheduler() : nullptr;
    if (!s || !animator())
        return;
    for (PanelAnimator::Id& id : ids_)
        id = animator()->add(0);
    attached_ = true;
    watch_ = connect(s, &WidgetEditSession::draggedChanged, this, &FloatingWidgetReveal::shownChanged);
    // shown_ was just reset to false, so a card already being dragged when the session is set
    // starts its entrance here.
    shownChanged();
}

void FloatingWidgetReveal::shownChanged()
{
    const bool shown = showsCard(editSession());
    // The session can report a change while a card stays up; the entrance must not start over
    // then.
    if (shown == shown_)
        return;
    shown_ = shown;
    if (shown)
        restart();
    else {
        // A card gone after 0.05 s still has its step at 0.075 s pending, which would otherwise
        // raise the mask with no card there.
        cancelSteps();
        for (PanelAnimator::Id id : ids_)
            animator()->set(id, 0, std::nullopt);
        glareStart_.reset();
        glareFinished_ = false;
        Q_EMIT advanced();
    }
}

void FloatingWidgetReveal::restart()
{
    cancelSteps();
    // The jump to 0 comes first so that the springs start from nothing even when the last entrance
    // was cut short.
    for (PanelAnimator::Id id : ids_)
        animator()->set(id, 0, std::nullopt);
    glareStart_.reset();
    glareFinished_ = false;
    animator()->set(ids_[kBackground], 1, kBackgroundSpring);
    // Counted from the card's appearance, the sweep starts at 0.075 s, reaches its end at 0.375 s
    // and is marked finished at 0.45 s.
    secondStep_ = scheduler_->after(kSecondStep, this, [this] {
        secondStep_ = Scheduler::kNoHandle;
        glareStart_ = scheduler_->now();
        animator()->set(ids_[kMask], 1, kMaskSpring);
        animator()->set(ids_[kHighlight], 1, kHighlightSpring);
        Q_EMIT advanced();
    });
    glareEnd_ = scheduler_->after(kGlareEnd, this, [this] {
        glareEnd_ = Scheduler::kNoHandle;
        glareFinished_ = true;
        Q_EMIT advanced();
    });
    Q_EMIT advanced();
}

double FloatingWidgetReveal::background() const
{
    return attached_ ? animator()->value(ids_[kBackground]) : 0;
}

double FloatingWidgetReveal::mask() const
{
    return attached_ ? animator()->value(ids_[kMask]) : 0;
}

double FloatingWidgetReveal::highlight() const
{
    return attached_ ? animator()->value(ids_[kHighlight]) : 0;
}

double FloatingWidgetReveal::glare() const
{
    // The sweep has no channel of its own: it is worked out from the clock at each read, and the
    // springs' frames cause those reads. Until the second step sets the start time it stays at 0.
    if (!glareStart_ || !scheduler_)
        return 0;
    // Without frames the highlight's spring has jumped, and so does the sweep.
    if (!animator()->isMoving())
        return 1;
    static const QEasingCurve easeOut = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment({0, 0}, {0.58, 1}, {1, 1});
        return c;
    }();
    // Half the duration, 0.15 s after the start, is progress 0.5 before easing; the clamp holds
    // the sweep at 1 once 0.3 s have passed.
    return easeOut.valueForProgress(std::clamp((scheduler_->now() - *glareStart_) / kGlareDuration, 0.0, 1.0));
}

// ---- EditorSpring -----------------------------------------------------------------------

EditorSpring::~EditorSpring()
{
    if (scheduler_)
        scheduler_->cancel(turn_);
}

void EditorSpring::attach()
{
    // The pending handle belongs to the old scheduler, so it is cancelled before scheduler_ is
    // replaced.
    if (scheduler_)
        scheduler_->cancel(turn_);
    turn_ = Scheduler::kNoHandle;
    WidgetEditSession* s = editSession();
    scheduler_ = s ? &s->scheduler() : nullptr;
    attached_ = s && animator();
    // The channel starts at 0 even when `on` is already true, so that the first turn is seen as a
    // motion.
    if (attached_)
        id_ = animator()->add(0);
    // Before completion QML may not have set `on` and `delay` yet; componentComplete() schedules
    // the first turn instead.
    if (isComponentComplete())
        schedule();
}

void EditorSpring::componentComplete()
{
    QQuickItem::componentComplete();
    schedule();
}

void EditorSpring::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    Q_EMIT onChanged();
    if (isComponentComplete())
        schedule();
}

void EditorSpring::setDelay(double seconds)
{
    if (seconds == delay_)
        return;
    // A turn already waiting keeps its old delay; the new one counts from the next schedule().
    // Response and damping are read only when the turn fires, so changes to them still reach a
    // waiting turn.
    delay_ = seconds;
    Q_EMIT delayChanged();
}

void EditorSpring::setResponse(double r)
{
    if (r == spring_.response)
        return;
    spring_.response = r;
    Q_EMIT springChanged();
}

void EditorSpring::setDampingFraction(double d)
{
    if (d == spring_.dampingFraction)
        return;
    spring_.dampingFraction = d;
    Q_EMIT springChanged();
}

void EditorSpring::schedule()
{
    if (!attached_ || !scheduler_)
        return;
    // Cancelling comes before the target check so that a quick on and off leaves nothing behind:
    // the first turn is dropped, the channel still aims at 0, and no motion starts.
    scheduler_->cancel(turn_);
    const double target = on_ ? 1 : 0;
    if (animator()->target(id_) == target) {
        turn_ = Scheduler::kNoHandle;
        return;
    }
    turn_ = scheduler_->after(std::max(0.0, delay_), this, [this, target] {
        turn_ = Scheduler::kNoHandle;
        animator()->set(id_, target, spring_);
    });
}

double EditorSpring::value() const
{
    // Without a session the value follows the switch at once, with neither delay nor spring.
    return attached_ ? animator()->value(id_) : (on_ ? 1 : 0);
}

} // namespace tarvik

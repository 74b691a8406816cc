/*
 * Watches left-button drags from other programs and tells a notch's receiver when a file drag
 * comes near and when it is over. A press records the pasteboard's change count; each later step
 * goes through dragStep(), which waits for a new count and for file URLs, and then evaluate(),
 * which begins or ends the approach. Steps come from motion events where the input monitor reports
 * every change, otherwise from a timer. A release leads to a delayed end, which the next press
 * cancels.
 */
#include "file_drag_approach_monitor.h"

#include "platform/drag_pasteboard.h"
#include "platform/global_input_monitor.h"
#include "platform/pointer_location.h"
#include "tray/early_file_drag_receiver.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace tarvik {

FileDragApproachMonitor::FileDragApproachMonitor(QObject* parent) : QObject(parent) {}

FileDragApproachMonitor::FileDragApproachMonitor(Collaborators collaborators, QObject* parent)
    : QObject(parent), c_(std::move(collaborators))
{
}

FileDragApproachMonitor::~FileDragApproachMonitor()
{
    stop();
}

bool FileDragApproachMonitor::inApproach(const QRectF& outline, QPointF point)
{
    const QRectF zone = outline.adjusted(-kApproachMargin, -kApproachMargin, kApproachMargin, kApproachMargin);
    // The upper edge is not tested, so with y growing downwards a point above the outline still
    // counts as near.
    return point.x() >= zone.left() && point.x() <= zone.right() && point.y() <= zone.bottom();
}

void FileDragApproachMonitor::start()
{
    // A second call changes nothing, so connections are not doubled. The handlers connected below
    // use the scheduler and pasteboard without testing them again, relying on this check.
    if (watching_ || !c_.scheduler || !c_.pasteboard || !c_.pasteboard->available())
        return;
    watching_ = true;
    baselineChangeCount_ = changeCount();
    if (GlobalInputMonitor* input = c_.input) {
        connections_ << connect(input, &GlobalInputMonitor::mouseDown, this, [this](QPoint pos, Qt::MouseButton b) {
            if (b != Qt::LeftButton)
                return;
            // The raw press and our window's own press come on different connections, in
            // either order; Qt knows its windows hold the button once its press was seen.
            if (c_.ownLeftButtonDown && c_.ownLeftButtonDown())
                localMouseDown();
            else
                mouseDown(pos);
        });
        connections_ << connect(input, &GlobalInputMonitor::mouseMoved, this, [this](QPoint pos) {
            if (pressed_)
                dragStep(pos);
        });
        connections_ << connect(input, &GlobalInputMonitor::mouseUp, this, [this](QPoint, Qt::MouseButton b) {
            if (b != Qt::LeftButton)
                return;
            // Read before pressed_ is cleared. ignoreDrag_ counts as well, so that the end
            // scheduled here also clears it after a press in one of our own windows.
            const bool following = pressed_ || ignoreDrag_ || isFileDrag_ || active_;
            pressed_ = false;
            followMotion(false);
            stopPolling();
            if (following)
                scheduleEnd();
        });
        input->setWatchingButtons(true);
    }
    // An answer about file URLs may come after the moves that asked for it.
    connections_ << connect(c_.pasteboard, &DragPasteboard::changed, this, [this] {
        // The last point is replayed, so a pointer that has stopped moving is still evaluated once
        // the answer arrives.
        if (pressed_ && !ignoreDrag_ && !isFileDrag_)
            dragStep(lastPoint_ ? *lastPoint_ : pointer());
    });
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void FileDragApproachMonitor::stop()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    for (const auto& connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
    followMotion(false);
    stopPolling();
    // The destructor also comes through here, even for a monitor built without a scheduler.
    if (c_.scheduler)
        c_.scheduler->cancel(pendingEnd_);
    pendingEnd_ = Scheduler::kNoHandle;
    // The delayed end was just cancelled, so its work is done at once; a receiver told of a drag
    // still hears that it ended.
    endEarlyDrag();
    ignoreDrag_ = false;
    isFileDrag_ = false;
    pressed_ = false;
    lastPoint_.reset();
    watching_ = false;
}

bool FileDragApproachMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // The application filter sees an event for each object it is sent to, and the window type test
    // picks out the delivery to the window itself.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        localMouseDown();
    return false; // our own events always go on unchanged
}

void FileDragApproachMonitor::mouseDown(QPointF point)
{
    // A new press owns what follows: the end left pending by the last release must not cut
    // into this drag.
    c_.scheduler->cancel(pendingEnd_);
    pendingEnd_ = Scheduler::kNoHandle;
    ignoreDrag_ = false;
    isFileDrag_ = false;
    // If the count is 7 here, steps are dropped while it stays 7, so an old pasteboard content is
    // not taken for this drag.
    baselineChangeCount_ = changeCount();
    pressed_ = true;
    lastPoint_ = point;
    if (c_.input && c_.input->reportsEveryChange()) {
        followMotion(true);
        return;
    }
    // Cancelling first keeps a single polling chain when two presses arrive without a release
    // between them.
    stopPolling();
    poll_ = c_.scheduler->after(kPollInterval, this, [this] { pollTick(); });
}

void FileDragApproachMonitor::localMouseDown()
{
    // Drags that begin in our own windows (files dragged out of the tray) never count.
    isFileDrag_ = false;
    baselineChangeCount_ = changeCount();
    // pressed_ is left alone because the raw press may already have set it; dragStep() returns
    // early on this flag either way.
    ignoreDrag_ = true;
}

void FileDragApproachMonitor::pollTick()
{
    poll_ = Scheduler::kNoHandle;
    if (leftButtonDown()) {
        dragStep(pointer());
        // The step calls out to the receiver and the shield, so the flags are read again: if
        // stop() ran meanwhile, no new poll may be scheduled.
        if (watching_ && pressed_)
            poll_ = c_.scheduler->after(kPollInterval, this, [this] { pollTick(); });
        return;
    }
    pressed_ = false;
    scheduleEnd();
}

void FileDragApproachMonitor::dragStep(QPointF point)
{
    lastPoint_ = point;
    if (ignoreDrag_)
        return;
    if (!isFileDrag_) {
        if (changeCount() == baselineChangeCount_)
            return; // no drag began since the press
        const std::optional<bool> files = c_.pasteboard->holdsFileUrls();
        // A missing answer counts as no for now; the pasteboard's changed signal tries again. Once
        // the answer is yes, isFileDrag_ spares further queries during this drag.
        if (!files.value_or(false))
            return;
        isFileDrag_ = true;
    }
    evaluate(point);
}

void FileDragApproachMonitor::evaluate(QPointF point)
{
    // Targets are fetched on each step, so the pointers into this list must not outlive the call.
    const QList<Target> targets = targetsProvider ? targetsProvider() : QList<Target>();
    const Target* target = nullptr;
    for (const Target& t : targets) {
        if (QRectF(t.screen.frame).contains(point)) {
            target = &t;
            break;
        }
    }
    const std::optional<QRectF> outline =
        target && target->tarvik ? target->tarvik->earlyFileDragOutline() : std::optional<QRectF>();
    // Having no screen under the pointer, no receiver or no drawn outline ends the approach just
    // as leaving the zone does.
    if (!outline || outline->isEmpty() || !inApproach(*outline, point)) {
        endEarlyDrag();
        return;
    }
    if (active_ && !active_->owner)
        active_.reset(); // its panel was rebuilt: the new one is told afresh
    // The receiver must also be a QObject: with a null owner it would count as gone and be told
    // again on the next step.
    if (!active_) {
        // After a jump to another screen's zone the approach that began stays the one told.
        active_ = Active{dynamic_cast<QObject*>(target->tarvik), target->tarvik};
        target->tarvik->earlyFileDragBegan();
        startWatchdog();
    }
    // Armed again on each step inside the zone, so it follows the current target and outline; the
    // flag makes endEarlyDrag() disarm it.
    if (c_.armEdgeShield) {
        c_.armEdgeShield(*target, *outline);
        shieldArmed_ = true;
    }
}

void FileDragApproachMonitor::scheduleEnd()
{
    // At most one end is pending, and a repeated release restarts the delay.
    c_.scheduler->cancel(pendingEnd_);
    pendingEnd_ = c_.scheduler->after(kEndDelay, this, [this] {
        pendingEnd_ = Scheduler::kNoHandle;
        endEarlyDrag();
        ignoreDrag_ = false;
        isFileDrag_ = false;
    });
}

void FileDragApproachMonitor::endEarlyDrag()
{
    if (c_.scheduler)
        c_.scheduler->cancel(watchdog_);
    watchdog_ = Scheduler::kNoHandle;
    if (shieldArmed_) {
        shieldArmed_ = false;
        if (c_.disarmEdgeShield)
            c_.disarmEdgeShield();
    }
    if (!active_)
        return;
    // Copied and cleared before the call, so a receiver that leads back here finds nothing active
    // and is told only once.
    const Active ended = *active_;
    active_.reset();
    if (ended.owner)
        ended.receiver->earlyFileDragEnded();
}

void FileDragApproachMonitor::startWatchdog()
{
    c_.scheduler->cancel(watchdog_);
    watchdog_ = Scheduler::kNoHandle;
    // Every release is reported where the input monitor sees every change: nothing to poll.
    if (c_.input && c_.input->reportsEveryChange())
        return;
    // Ends the approach when the button is found up, even if no release was reported.
    watchdog_ = c_.scheduler->after(kWatchdogInterval, this, [this] { watchdogTick(); });
}

void FileDragApproachMonitor::watchdogTick()
{
    watchdog_ = Scheduler::kNoHandle;
    if (leftButtonDown()) {
        watchdog_ = c_.scheduler->after(kWatchdogInterval, this, [this] { watchdogTick(); });
        return;
    }
    scheduleEnd();
}

void FileDragApproachMonitor::followMotion(bool on)
{
    // Repeated requests are dropped, so the input monitor hears only real changes between on and
    // off.
    if (on == followingMotion_ || !c_.input)
        return;
    followingMotion_ = on;
    c_.input->setWatchingMotion(on);
}

void FileDragApproachMonitor::stopPolling()
{
    if (c_.scheduler)
        c_.scheduler->cancel(poll_);
    poll_ = Scheduler::kNoHandle;
}

bool FileDragApproachMonitor::leftButtonDown() const
{
    // Without the callback the button counts as up, so the first poll after a press ends the drag.
    return c_.pressedButtons && (c_.pressedButtons() & Qt::LeftButton);
}

QPointF FileDragApproachMonitor::pointer() const
{
    return c_.pointer ? c_.pointer->location() : QPointF();
}

int FileDragApproachMonitor::changeCount() const
{
    return c_.pasteboard ? c_.pasteboard->changeCount() : 0;
}

} // namespace tarvik

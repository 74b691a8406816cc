/*
 * Follows a press through a local monitor and reports its moves and its end through callbacks. A
 * nonzero monitor_ means a press is tracked, and upSeen_ records that its end has been reported,
 * so that a lost release is made up for once. Losing or hiding the window also ends the press. A
 * separate exit watch listens to local and global events and runs its action once the pointer is
 * outside the view.
 */
#include "press_pointer_tracker.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tarvik {

PressPointerTracker::PressPointerTracker(QQuickItem* view, PointerMonitors& monitors,
                                         std::function<QPointF()> globalPointer)
    : view_(view), monitors_(monitors), globalPointer_(std::move(globalPointer))
{
    if (view)
        connect(view, &QQuickItem::windowChanged, this, &PressPointerTracker::windowChanged);
    // The view may already be in a window, for which no change signal will come.
    windowChanged();
}

PressPointerTracker::~PressPointerTracker()
{
    // The monitors are held by reference and must outlive the tracker.
    if (monitor_)
        monitors_.remove(monitor_);
    for (PointerMonitors::Token t : exitMonitors_)
        monitors_.remove(t);
}

bool PressPointerTracker::contains(QPointF p) const
{
    if (!view_)
        return false;
    // The right and bottom edges are outside: at width 40, x = 39.9 is in and x = 40 is not.
    return p.x() >= 0 && p.y() >= 0 && p.x() < view_->width() && p.y() < view_->height();
}

std::optional<QPointF> PressPointerTracker::pointerInView() const
{
    if (!view_ || !view_->window())
        return std::nullopt;
    return view_->mapFromGlobal(globalPointer_());
}

void PressPointerTracker::update(bool active)
{
    if (!active) {
        removePressMonitor();
        return;
    }
    if (monitor_)
        return;
    upSeen_ = false;
    // Guarded, so a call that comes after the tracker is gone does nothing.
    QPointer<PressPointerTracker> self(this);
    monitor_ = monitors_.addLocal(PointerMonitorEvent::leftUp | PointerMonitorEvent::leftDragged
                                      | PointerMonitorEvent::moved,
                                  [self](const PointerMonitorEvent& e) {
                                      if (self)
                                          self->handlePressEvent(e);
                                  });
    if (view_ && view_->window() && onStart) {
        if (const auto p = pointerInView())
            onStart(*p);
    }
}

void PressPointerTracker::handlePressEvent(const PointerMonitorEvent& e)
{
    // windowPos belongs to the event's own window and can be mapped into the view only if that is
    // the view's window.
    if (!view_ || e.window != view_->window())
        return;
    const QPointF p = view_->mapFromScene(e.windowPos);
    switch (e.kind) {
    case PointerMonitorEvent::leftUp:
        upSeen_ = true;
        if (onUp)
            onUp(contains(p));
        break;
    case PointerMonitorEvent::leftDragged:
        // A drag means the button is down again, so the next end must be reported.
        upSeen_ = false;
        if (onMove)
            onMove(p);
        break;
    case PointerMonitorEvent::moved:
        // The button went up where we did not see it (a grab taken away, another window).
        endWithoutRelease();
        break;
    }
}

void PressPointerTracker::endWithoutRelease()
{
    if (upSeen_)
        return;
    upSeen_ = true;
    if (onUp)
        onUp(false);
}

void PressPointerTracker::removePressMonitor()
{
    if (!monitor_)
        return;
    monitors_.remove(monitor_);
    monitor_ = 0;
}

void PressPointerTracker::windowChanged()
{
    QWindow* window = view_ ? view_->window() : nullptr;
    if (window != window_ || (window && !windowVisibility_)) {
        QObject::disconnect(windowVisibility_);
        windowVisibility_ = {};
        window_ = window;
        // A panel hidden mid-press never sends us the release.
        if (window) {
            windowVisibility_ = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
                if (!visible && monitor_) {
                    // Reported first, removed second. If onUp itself stops the tracking, the
                    // removal finds no monitor and returns.
                    endWithoutRelease();
                    removePressMonitor();
                }
            });
        }
    }
    if (!window) {
        // upSeen_ starts out false, so without this test a tracker with no press would report an
        // end.
        if (monitor_)
            endWithoutRelease();
        removePressMonitor();
        // Having no window counts as an exit, so a pending watch fires here.
        checkExit();
    }
}

void PressPointerTracker::armExitWatch(std::function<void()> onExit)
{
    // Arming again replaces the action and keeps the monitors already installed.
    onExit_ = std::move(onExit);
    if (!exitMonitors_.empty())
        return;
    QPointer<PressPointerTracker> self(this);
    // Queued, so the check runs from the event loop and not in the middle of the monitors'
    // dispatch.
    const auto schedule = [self](const PointerMonitorEvent&) {
        if (self)
            QMetaObject::invokeMethod(self, &PressPointerTracker::checkExit, Qt::QueuedConnection);
    };
    const int kinds = PointerMonitorEvent::leftUp | PointerMonitorEvent::moved | PointerMonitorEvent::leftDragged;
    // A token of 0 is not stored; the watch then rests on local events.
    if (const auto t = monitors_.addGlobal(kinds, schedule))
        exitMonitors_.push_back(t);
    if (const auto t = monitors_.addLocal(kinds, schedule))
        exitMonitors_.push_back(t);
}

void PressPointerTracker::disarmExitWatch()
{
    for (PointerMonitors::Token t : exitMonitors_)
        monitors_.remove(t);
    exitMonitors_.clear();
    onExit_ = nullptr;
}

void PressPointerTracker::checkExit()
{
    if (!onExit_)
        return;
    if (view_ && view_->window()) {
        if (const auto p = pointerInView(); p && contains(*p))
            return;
    }
    // Copied because disarming clears onExit_. Disarming comes before the call so that the action
    // can arm a new watch without losing it.
    const auto action = onExit_;
    disarmExitWatch();
    action();
}

} // namespace tarvik

/*
 * Computes the countdown text and sleeps until that text is due to change. Each setter that alters
 * an input announces it and calls update, which drops the pending wake, reads the environment's
 * clock, publishes a changed text or started flag and books the next wake. The wake calls update
 * again, so the chain runs itself until no further change is expected.
 */
#include "event_countdown.h"

#include "live-activities/live_activity_halves.h"
#include "live-activities/live_activity_log.h"
#include "panel/panel_environment.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik {

EventCountdown::EventCountdown(QObject* parent) : QObject(parent) {}

EventCountdown::~EventCountdown()
{
    cancelWake();
}

void EventCountdown::setEnvironment(PanelEnvironment* environment)
{
    if (environment_ == environment)
        return;
    // The handle belongs to the old scheduler, so it must be cancelled before the pointer is
    // replaced.
    cancelWake();
    environment_ = environment;
    scheduler_ = environment ? environment->scheduler() : nullptr;
    Q_EMIT inputsChanged();
    update();
}

void EventCountdown::setStartDate(const QDateTime& start)
{
    if (start_ == start)
        return;
    start_ = start;
    Q_EMIT inputsChanged();
    update();
}

void EventCountdown::setEndDate(const QDateTime& end)
{
    if (end_ == end)
        return;
    end_ = end;
    Q_EMIT inputsChanged();
    update();
}

void EventCountdown::setShowEventTimeLapsed(bool show)
{
    if (showLapsed_ == show)
        return;
    showLapsed_ = show;
    Q_EMIT inputsChanged();
    update();
}

void EventCountdown::cancelWake()
{
    if (wake_ != Scheduler::kNoHandle && scheduler_)
        scheduler_->cancel(wake_);
    wake_ = Scheduler::kNoHandle;
}

void EventCountdown::update()
{
    cancelWake();
    // Without a clock or a valid start the last text and flag stay as they were, and no wake is
    // booked.
    if (!environment_ || !start_.isValid())
        return;
    const QDateTime now = environment_->getNow();
    const double toStart = double(now.msecsTo(start_)) / 1000.0;
    // Exactly at the start this is still false: the text is "0s" and a wake one millisecond later
    // turns the flag.
    const bool started = toStart < 0;
    QString text;
    double wake = std::numeric_limits<double>::infinity();
    if (!started) {
        text = countdownText(toStart);
        // With 90 seconds left the text is "1m" and the wake is due in 30 seconds, when it drops
        // to "59s".
        wake = toStart > 0 ? secondsUntilCountdownChanges(toStart) : 0; // the start itself
    } else if (showLapsed_ && end_.isValid()) {
        const double toEnd = double(now.msecsTo(end_)) / 1000.0;
        text = countdownText(toEnd);
        wake = secondsUntilCountdownChanges(toEnd);
    }
    if (text != text_ || started != started_) {
        text_ = text;
        started_ = started;
        qCDebug(lcLiveActivities).noquote() << "countdown" << (started ? "started" : "ahead") << text;
        Q_EMIT textChanged();
    }
    // Just after the change, so the new text is read.
    if (scheduler_ && std::isfinite(wake))
        wake_ = scheduler_->after(std::min(wake, 86400.0) + 0.001, this, [this] {
            wake_ = Scheduler::kNoHandle;
            update();
        });
}

} // namespace tarvik

/*
 * Lets a test decide which event is offered, whether it is eligible and what time it is. Setting a
 * candidate stores it first and then runs the registered callbacks, so a callback that asks the
 * fake again sees the new value. Events built by the helper start relative to the fake's clock.
 */
#pragma once

#include "live-activities/live_activity_calendar.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace tarvik::testing {

// A calendar whose candidate and verdict the test sets.
class FakeLiveActivityCalendar final : public LiveActivityCalendar {
public:
    std::optional<CalendarEvent> candidateEvent(qint64) const override { return candidate; }
    bool isEligible(const CalendarEvent&, const CalendarLiveActivitySettings&) const override { return eligible; }
    QDateTime now() const override { return clock; }
    void onEventsChanged(QObject* context, std::function<void()> fn) const override
    {
        listeners.emplace_back(context, std::move(fn));
    }
    void setCandidate(std::optional<CalendarEvent> event)
    {
        candidate = std::move(event);
        for (auto& [context, fn] : listeners)
            if (context)
                fn();
    }

    std::optional<CalendarEvent> candidate;
    // Writing this or the clock directly notifies no listener; only setCandidate does.
    bool eligible = true;
    QDateTime clock = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    // Mutable because registration is const. A destroyed context leaves its QPointer null, and
    // setCandidate skips that callback.
    mutable std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;
};

// An event starting `minutes` from the fake's clock, 30 minutes long.
inline CalendarEvent eventIn(const FakeLiveActivityCalendar& calendar, int minutes)
{
    CalendarEvent e;
    e.title = QStringLiteral("Review");
    e.start = calendar.clock.addSecs(minutes * 60);
    e.end = e.start.addSecs(30 * 60);
    return e;
}

} // namespace tarvik::testing

#pragma once

#include "platform/calendar_store.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QObject;

namespace tarvik {

struct CalendarLiveActivitySettings;

// What the live activities ask of the calendar model: the event the calendar activity
// is about, whether it qualifies now, and the clock both are read against.
class LiveActivityCalendar {
public:
    virtual ~LiveActivityCalendar() = default;
    // Not all-day, starting within a calendar day of now, not ended: the earliest of those
    // starting within the window, else the one starting nearest to now; ties by list order.
    virtual std::optional<CalendarEvent> candidateEvent(qint64 preEventWindow) const = 0;
    virtual bool isEligible(const CalendarEvent& event, const CalendarLiveActivitySettings& settings) const = 0;
    virtual QDateTime now() const = 0;
    // Calls `fn` whenever the events change, while `context` lives.
    virtual void onEventsChanged(QObject* context, std::function<void()> fn) const = 0;
};

} // namespace tarvik

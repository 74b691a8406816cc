/*
 * Answers the live activities' questions about calendar events by pairing two borrowed references,
 * the manager's current event list and the scheduler's wall clock, and passing both to the shared
 * calendar rules.
 */
#include "calendar_live_activity_source.h"

#include "calendar_manager.h"
#include "calendar_rules.h"
#include "settings-model/live_activity_settings.h"

namespace tarvik {

// Both references are borrowed, so the manager and the scheduler must outlive this object.
CalendarLiveActivitySource::CalendarLiveActivitySource(const CalendarManager& calendar, const Scheduler& clock)
    : calendar_(calendar), clock_(clock)
{
}

std::optional<CalendarEvent> CalendarLiveActivitySource::candidateEvent(qint64 preEventWindow) const
{
    return liveActivityEvent(calendar_.events(), preEventWindow, now());
}

bool CalendarLiveActivitySource::isEligible(const CalendarEvent& event,
                                            const CalendarLiveActivitySettings& settings) const
{
    return isEventLiveActivityEligible(event, settings.preEventWindow, settings.onlyEventsWithMeetings,
                                       settings.showEventTimeLapsed, now());
}

QDateTime CalendarLiveActivitySource::now() const
{
    return clock_.wallNow();
}

void CalendarLiveActivitySource::onEventsChanged(QObject* context, std::function<void()> fn) const
{
    // The connection belongs to context: Qt drops it when context is destroyed, so fn is not
    // called after that.
    QObject::connect(&calendar_, &CalendarManager::eventsChanged, context, std::move(fn));
}

} // namespace tarvik

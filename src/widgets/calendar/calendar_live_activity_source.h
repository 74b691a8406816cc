#pragma once

#include "live-activities/live_activity_calendar.h"

namespace tarvik {

class CalendarManager;
class Scheduler;

// The calendar model as the live activities read it: its events against the scheduler's
// wall clock, under the model's own rules.
class CalendarLiveActivitySource final : public LiveActivityCalendar {
public:
    CalendarLiveActivitySource(const CalendarManager& calendar, const Scheduler& clock);

    std::optional<CalendarEvent> candidateEvent(qint64 preEventWindow) const override;
    bool isEligible(const CalendarEvent& event, const CalendarLiveActivitySettings& settings) const override;
    QDateTime now() const override;
    void onEventsChanged(QObject* context, std::function<void()> fn) const override;

private:
    const CalendarManager& calendar_;
    const Scheduler& clock_;
};

} // namespace tarvik

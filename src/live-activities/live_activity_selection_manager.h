#pragma once

#include "live-activities/power_monitor.h"
#include "settings-model/model_enums.h"

#include <QObject>

#include <optional>
#include <set>
#include <vector>

namespace tarvik {

class LiveActivityCalendar;
struct CalendarEvent;
struct CalendarLiveActivitySettings;

// Picks the one live activity the closed notch shows, by priority, from the set it is
// asked about. Holds no record of what is active.
class LiveActivitySelectionManager : public QObject {
    Q_OBJECT
public:
    // Without a calendar the calendar activity never qualifies.
    explicit LiveActivitySelectionManager(const LiveActivityCalendar* calendar = nullptr, QObject* parent = nullptr);

    // The program's selection; it reads the calendar once the program has given it one.
    static LiveActivitySelectionManager& shared();

    const std::vector<LiveActivity>& activitiesByPriority() const { return activitiesByPriority_; }
    const LiveActivityCalendar* calendar() const { return calendar_; }
    void setCalendar(const LiveActivityCalendar* calendar);

    bool hasHigherPriority(LiveActivity a, LiveActivity b) const;
    // The cases of `active`, highest priority first.
    std::vector<LiveActivity> ordered(const std::set<LiveActivity>& active) const;

    // The highest case that passes its own rule: the battery activity needs a status, the
    // calendar activity an event that qualifies now.
    std::optional<LiveActivity> activityToShow(const std::set<LiveActivity>& active,
                                               const std::optional<PowerMonitor::BatteryStatus>& batteryStatus,
                                               const CalendarLiveActivitySettings& calendarSettings) const;
    bool isCalendarSole(const std::set<LiveActivity>& active, const CalendarLiveActivitySettings& calendarSettings) const;
    std::optional<CalendarEvent> calendarCandidateEvent(qint64 preEventWindow) const;

Q_SIGNALS:
    void calendarChanged();

private:
    bool calendarQualifies(const CalendarLiveActivitySettings& settings) const;

    const LiveActivityCalendar* calendar_;
    std::vector<LiveActivity> activitiesByPriority_;
};

} // namespace tarvik

/*
 * Ranks live activities by a fixed priority list and picks the first one fit to show. The caller
 * passes in the active set, which is sorted by rank and walked until a case passes its own check.
 * The battery case needs a status and the calendar case a qualifying event; the others pass at
 * once. The calendar pointer is the only state that changes after construction, and the calendar
 * answers depend on it.
 */
#include "live_activity_selection_manager.h"

#include "live_activity_calendar.h"
#include "settings-model/live_activity_settings.h"

#include <algorithm>

namespace tarvik {

LiveActivitySelectionManager::LiveActivitySelectionManager(const LiveActivityCalendar* calendar, QObject* parent)
    : QObject(parent), calendar_(calendar),
      activitiesByPriority_{LiveActivity::timerExpired, LiveActivity::bluetoothDevice, LiveActivity::batteryVisualizer,
                            LiveActivity::tray,         LiveActivity::calendar,        LiveActivity::updateAvailable,
                            LiveActivity::media}
{
}

LiveActivitySelectionManager& LiveActivitySelectionManager::shared()
{
    // Created on first use without a calendar and never deleted, so the calendar case cannot win
    // until setCalendar has run.
    static auto* instance = new LiveActivitySelectionManager;
    return *instance;
}

void LiveActivitySelectionManager::setCalendar(const LiveActivityCalendar* calendar)
{
    if (calendar == calendar_)
        return;
    calendar_ = calendar;
    Q_EMIT calendarChanged();
}

bool LiveActivitySelectionManager::hasHigherPriority(LiveActivity a, LiveActivity b) const
{
    const auto begin = activitiesByPriority_.begin(), end = activitiesByPriority_.end();
    const auto ia = std::find(begin, end, a), ib = std::find(begin, end, b);
    // A case absent from the list ranks neither above nor below another.
    return ia != end && ib != end && ia < ib;
}

std::vector<LiveActivity> LiveActivitySelectionManager::ordered(const std::set<LiveActivity>& active) const
{
    std::vector<LiveActivity> list(active.begin(), active.end());
    std::stable_sort(list.begin(), list.end(),
                     [this](LiveActivity a, LiveActivity b) { return hasHigherPriority(a, b); });
    return list;
}

std::optional<CalendarEvent> LiveActivitySelectionManager::calendarCandidateEvent(qint64 preEventWindow) const
{
    if (!calendar_)
        return std::nullopt;
    return calendar_->candidateEvent(preEventWindow);
}

bool LiveActivitySelectionManager::calendarQualifies(const CalendarLiveActivitySettings& settings) const
{
    const auto event = calendarCandidateEvent(settings.preEventWindow);
    // An event implies a calendar, since calendarCandidateEvent gives none without one, so the
    // pointer needs no second test here.
    return event && calendar_->isEligible(*event, settings);
}

std::optional<LiveActivity> LiveActivitySelectionManager::activityToShow(
    const std::set<LiveActivity>& active, const std::optional<PowerMonitor::BatteryStatus>& batteryStatus,
    const CalendarLiveActivitySettings& calendarSettings) const
{
    for (LiveActivity a : ordered(active)) {
        // With battery and media active but no status, battery is passed over and media is
        // returned.
        if (a == LiveActivity::batteryVisualizer && !batteryStatus)
            continue;
        if (a == LiveActivity::calendar && !calendarQualifies(calendarSettings))
            continue;
        return a;
    }
    return std::nullopt;
}

bool LiveActivitySelectionManager::isCalendarSole(const std::set<LiveActivity>& active,
                                                  const CalendarLiveActivitySettings& calendarSettings) const
{
    // The size test comes first because an empty set has no first element to read.
    return active.size() == 1 && *active.begin() == LiveActivity::calendar && calendarQualifies(calendarSettings);
}

} // namespace tarvik

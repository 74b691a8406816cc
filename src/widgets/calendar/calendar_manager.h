#pragma once

#include "calendar_rules.h"
#include "platform/calendar_store.h"
#include "platform/scheduler.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace tarvik {

class ActiveLiveActivitiesManager;
class CalendarLiveActivityTimers;
class SystemClockEvents;
class UserDefaults;
struct CalendarLiveActivitySettings;

// The shared calendar model: access, the selected calendars, the events of the day window
// and the same events by day, kept current on store changes (debounced), at local
// midnight, on resume, clock and time-zone changes, and when the selection changes.
class CalendarManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int authorizationStatus READ authorizationStatusValue NOTIFY authorizationStatusChanged)
public:
    CalendarManager(CalendarStore& store, Scheduler& scheduler, UserDefaults& defaults,
                    ActiveLiveActivitiesManager& activities, SystemClockEvents* clockEvents = nullptr,
                    QObject* parent = nullptr);
    ~CalendarManager() override;

    const QList<CalendarEvent>& events() const { return events_; }
    const EventsByDay& eventsDatesDict() const { return eventsDatesDict_; }
    CalendarAccess authorizationStatus() const { return authorizationStatus_; }
    int authorizationStatusValue() const { return int(authorizationStatus_); }
    const QList<CalendarInfo>& selectedCalendars() const { return selectedCalendars_; }
    // The store's calendars as last learned, in its order.
    QList<CalendarInfo> availableCalendars() const { return store_.calendars(); }

    void loadCalendars();
    void setSelectedCalendars(const QList<CalendarInfo>& calendars);
    // `done` gets the status once access is full, or none when it is not.
    void ensureCalendarAccess(std::function<void(std::optional<CalendarAccess>)> done);
    void refreshOnMain();
    void reloadEvents();
    void scheduleLiveActivityTimers();
    std::optional<CalendarEvent> liveActivityEvent(const CalendarLiveActivitySettings& settings) const;

    // Stores `events` and runs the after-store step (re-arm now, regroup next turn) even
    // when the list is equal; observers hear of real changes only.
    void storeEvents(const QList<CalendarEvent>& events);

Q_SIGNALS:
    void eventsChanged();
    void eventsDatesDictChanged();
    void authorizationStatusChanged();
    void selectedCalendarsChanged();

private:
    void setAuthorizationStatus(CalendarAccess status);
    void setSelected(const QList<CalendarInfo>& calendars);
    void regroup();
    void armMidnight();
    void clockChanged(const char* why);

    CalendarStore& store_;
    Scheduler& scheduler_;
    UserDefaults& defaults_;
    CalendarLiveActivityTimers* timers_;
    Debouncer storeChangedWorkItem_;
    Debouncer midnight_;

    QList<CalendarEvent> events_;
    EventsByDay eventsDatesDict_;
    CalendarAccess authorizationStatus_ = CalendarAccess::notDetermined;
    QList<CalendarInfo> selectedCalendars_;
};

} // namespace tarvik

/*
 * Keeps the published event list in step with the store, the user's selection and the clock. Each
 * trigger ends in reloadEvents(), which checks access, queries the store for the day window,
 * filters the answer and hands it to storeEvents(). That method publishes the list, re-arms the
 * live activity timers and regroups the events by day on the next turn. loadCalendars() fills the
 * selection that the query is built from, so it has to run before a reload.
 */
#include "calendar_manager.h"

#include "calendar_live_activity_timers.h"
#include "calendar_logging.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/system_clock_events.h"
#include "settings-model/settings_keys.h"

namespace tarvik {

Q_LOGGING_CATEGORY(lcCalendar, "tarvik.calendar", QtWarningMsg)

namespace {
constexpr double kStoreChangeDebounce = 0.5;

QString describe(const QList<CalendarEvent>& events)
{
    QStringList parts;
    // The start is printed too, since occurrences of a recurring event share their identifier.
    for (const CalendarEvent& e : events)
        parts << QStringLiteral("%1@%2").arg(e.eventIdentifier.value_or(QStringLiteral("(no UID)")),
                                             e.start.toUTC().toString(Qt::ISODate));
    return parts.join(QStringLiteral(", "));
}
} // namespace

CalendarManager::CalendarManager(CalendarStore& store, Scheduler& scheduler, UserDefaults& defaults,
                                 ActiveLiveActivitiesManager& activities, SystemClockEvents* clockEvents,
                                 QObject* parent)
    : QObject(parent),
      store_(store),
      scheduler_(scheduler),
      defaults_(defaults),
      timers_(new CalendarLiveActivityTimers(scheduler, activities, [this] { reloadEvents(); }, this)),
      storeChangedWorkItem_(&scheduler),
      midnight_(&scheduler)
{
    connect(&store_, &CalendarStore::changed, this, &CalendarManager::refreshOnMain);
    armMidnight();
    // The handler uses timers_ and events_, so both must be set up before this call.
    calendarLiveActivitySettingsKey().follow(
        this, [this](const CalendarLiveActivitySettings&) { scheduleLiveActivityTimers(); }, true, defaults_);
    if (clockEvents) {
        connect(clockEvents, &SystemClockEvents::resumed, this, [this] { clockChanged("resume"); });
        connect(clockEvents, &SystemClockEvents::clockJumped, this, [this] { clockChanged("clock set"); });
        connect(clockEvents, &SystemClockEvents::timeZoneChanged, this, [this] { clockChanged("time zone"); });
    }
    loadCalendars();
}

CalendarManager::~CalendarManager() = default;

void CalendarManager::setAuthorizationStatus(CalendarAccess status)
{
    if (authorizationStatus_ == status)
        return;
    authorizationStatus_ = status;
    Q_EMIT authorizationStatusChanged();
}

void CalendarManager::setSelected(const QList<CalendarInfo>& calendars)
{
    if (selectedCalendars_ == calendars)
        return;
    selectedCalendars_ = calendars;
    Q_EMIT selectedCalendarsChanged();
}

void CalendarManager::loadCalendars()
{
    const QList<CalendarInfo> all = store_.calendars();
    auto settings = calendarWidgetSettingsKey().read(defaults_);
    auto ids = [](const QList<CalendarInfo>& list) {
        std::vector<QString> out;
        for (const auto& c : list)
            out.push_back(c.identifier);
        return out;
    };
    auto writeBack = [&](const QList<CalendarInfo>& list) {
        settings.selectedCalendars = ids(list);
        calendarWidgetSettingsKey().write(settings, defaults_);
    };

    // A store that is unavailable or lists nothing (a folder not mounted yet, a sync in
    // the middle of rewriting) says nothing about what the user chose: keep the stored
    // selection as it is.
    if (all.isEmpty() || store_.authorizationStatus() != CalendarAccess::fullAccess) {
        // Only the selection in memory is emptied, so a later load can still restore the stored
        // one.
        setSelected({});
        return;
    }
    // No stored selection means the user has never chosen, which is different from a stored empty
    // list: here all calendars are selected and written down.
    if (!settings.selectedCalendars) {
        setSelected(all);
        writeBack(all);
        return;
    }
    const auto& stored = *settings.selectedCalendars;
    QList<CalendarInfo> remaining;
    // Walks the store's list, so the selection takes the store's order and drops identifiers that
    // no longer exist.
    for (const auto& c : all)
        if (std::find(stored.begin(), stored.end(), c.identifier) != stored.end())
            remaining.append(c);
    // With A, B, C stored and A, B, D listed, A and B remain; the sizes 2 and 3 differ, so the
    // shorter list is written back and D stays unselected. A stored empty list is kept as a choice
    // of none.
    if (!remaining.isEmpty() || stored.empty()) {
        setSelected(remaining);
        if (std::size_t(remaining.size()) != stored.size())
            writeBack(remaining);
    } else {
        // None of the stored calendars exists any more, so the selection starts over with all of
        // them.
        setSelected(all);
        writeBack(all);
    }
}

void CalendarManager::setSelectedCalendars(const QList<CalendarInfo>& calendars)
{
    setSelected(calendars);
    // The settings are read first and written back whole, so the fields other than the selection
    // keep their values.
    auto settings = calendarWidgetSettingsKey().read(defaults_);
    std::vector<QString> ids;
    for (const auto& c : calendars)
        ids.push_back(c.identifier);
    settings.selectedCalendars = ids;
    calendarWidgetSettingsKey().write(settings, defaults_);
    reloadEvents();
}

// With full access done runs before this method returns; otherwise it runs from the store's reply.
// Callers must cope with both.
void CalendarManager::ensureCalendarAccess(std::function<void(std::optional<CalendarAccess>)> done)
{
    if (store_.authorizationStatus() == CalendarAccess::fullAccess) {
        setAuthorizationStatus(CalendarAccess::fullAccess);
        done(CalendarAccess::fullAccess);
        return;
    }
    store_.requestAccess(this, [this, done = std::move(done)](bool granted) {
        if (!granted) {
            done(std::nullopt);
            return;
        }
        const CalendarAccess status = store_.authorizationStatus();
        setAuthorizationStatus(status);
        done(status);
    });
}

void CalendarManager::refreshOnMain()
{
    storeChangedWorkItem_.schedule(kStoreChangeDebounce, this, [this] {
        qCDebug(lcCalendar) << "store changed: reload";
        store_.reset();
        // Comes before the reload, which builds its query from the selection set here.
        loadCalendars();
        reloadEvents();
    });
}

void CalendarManager::reloadEvents()
{
    ensureCalendarAccess([this](std::optional<CalendarAccess> status) {
        // A granted request can still report a status below full access. The published events then
        // stay as they are.
        if (!status || *status != CalendarAccess::fullAccess)
            return;
        // With no calendar selected an empty list is published directly, without a store query.
        if (selectedCalendars_.isEmpty()) {
            storeEvents({});
            return;
        }
        const auto settings = calendarWidgetSettingsKey().read(defaults_);
        const DayWindow window = dayWindow(scheduler_.wallNow(), settings.numberOfDaysBehindToDisplay,
                                           settings.numberOfDaysAheadToDisplay);
        QStringList ids;
        for (const auto& c : selectedCalendars_)
            ids << c.identifier;
        store_.events(window.start, window.end, ids, this, [this](const QList<CalendarEvent>& fetched) {
            // The settings and the clock are read again because the answer may arrive after either
            // has changed.
            const auto filtered =
                filterEvents(fetched, calendarWidgetSettingsKey().read(defaults_), scheduler_.wallNow());
            // An equal list ends here, without a signal and without re-arming the timers.
            if (isSameEventList(filtered, events_))
                return;
            storeEvents(filtered);
        });
    });
}

void CalendarManager::storeEvents(const QList<CalendarEvent>& events)
{
    // Compared before the assignment, which would make both sides equal. clockChanged() passes
    // events_ itself; that counts as unchanged and only re-runs the steps below.
    const bool changed = events != events_;
    events_ = events;
    if (changed) {
        qCDebug(lcCalendar).noquote() << "publish" << events_.size() << "events:" << describe(events_);
        Q_EMIT eventsChanged();
    }
    scheduleLiveActivityTimers();
    // regroup() reads events_ when it runs, so it groups whichever list is stored by then.
    scheduler_.after(0, this, [this] { regroup(); });
}

void CalendarManager::regroup()
{
    const auto settings = calendarWidgetSettingsKey().read(defaults_);
    auto grouped = groupAndSortEventsByDate(
        events_,
        dayWindow(scheduler_.wallNow(), settings.numberOfDaysBehindToDisplay, settings.numberOfDaysAheadToDisplay));
    if (grouped == eventsDatesDict_)
        return;
    eventsDatesDict_ = std::move(grouped);
    Q_EMIT eventsDatesDictChanged();
}

void CalendarManager::scheduleLiveActivityTimers()
{
    timers_->schedule(events_, calendarLiveActivitySettingsKey().read(defaults_));
}

std::optional<CalendarEvent> CalendarManager::liveActivityEvent(const CalendarLiveActivitySettings& settings) const
{
    // The qualified name picks the free function; the bare name would find this method instead.
    return tarvik::liveActivityEvent(events_, settings.preEventWindow, scheduler_.wallNow());
}

void CalendarManager::armMidnight()
{
    // The delay is worked out from the wall clock, so it has to be armed again whenever the clock
    // or zone changes. Each firing arms the next midnight, then reloads because the day window has
    // moved by a day.
    midnight_.schedule(secondsToNextLocalMidnight(scheduler_.wallNow()), this, [this] {
        armMidnight();
        reloadEvents();
    });
}

void CalendarManager::clockChanged(const char* why)
{
    qCDebug(lcCalendar) << "re-arm after" << why;
    armMidnight();
    // The same events may now fall on other local days or at other distances from now.
    storeEvents(events_);
    // Fetches the window for the new time. It can't replace the step above, because an unchanged
    // answer stops at the equality check before the timers are re-armed.
    reloadEvents();
}

} // namespace tarvik

/*
 * Drives the calendar manager and its live activity timers on virtual time, so weeks of waiting
 * pass without a real delay. A test first writes settings and store contents into a Rig, then
 * calls make(), then hands over events either directly with storeEvents() or through the store
 * with publish(). After that, turn() lets queued work settle and advance() moves the clock.
 * Results are read from the activity log, the fake store's counters and signal spies. Events
 * passed directly are not in the store, so tests that cross a reload use publish().
 */
#include "fake_calendar_store.h"
#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/system_clock_events.h"
#include "platform/user_defaults.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "widgets/calendar/calendar_live_activity_timers.h"
#include "widgets/calendar/calendar_manager.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

using Ids = std::optional<std::vector<QString>>;

// The title repeats the identifier. The default calendar "work" is one of the two that Rig offers,
// so such an event belongs to a calendar that is selected by default.
CalendarEvent ev(const QString& uid, const QDateTime& start, const QDateTime& end, const QString& cal = "work")
{
    CalendarEvent e;
    e.eventIdentifier = uid;
    e.start = start;
    e.end = end;
    e.calendarIdentifier = cal;
    e.title = uid;
    return e;
}

// One calendar model on virtual time with a fake store; the activity log records each
// change of `calendar` as "+T" or "-T" (seconds of virtual time).
struct Rig {
    // The default wall time matters to expected dates elsewhere: noon on 10 March is what makes
    // the loaded range run from the 3rd to the 18th.
    explicit Rig(const QDateTime& wall = QDateTime(QDate(2026, 3, 10), QTime(12, 0)))
    {
        scheduler.setWallOrigin(wall);
        store.list = {{"work", "Work", "#ff0000"}, {"home", "Home", ""}};
        QObject::connect(&activities, &ActiveLiveActivitiesManager::activeLiveActivitiesChanged, [this] {
            // The sign is read from the set after the change, so "+900" means the activity was
            // present once the change at second 900 was done.
            log << QStringLiteral("%1%2").arg(activities.contains(LiveActivity::calendar) ? "+" : "-").arg(scheduler.now());
        });
    }
    // Kept apart from the constructor because the manager reads settings, calendars and access
    // while starting. Whatever a test wants it to find at start-up has to be in place before this
    // call.
    CalendarManager& make()
    {
        manager = std::make_unique<CalendarManager>(store, scheduler, defaults, activities, &clock);
        turn();
        return *manager;
    }
    // Work can hop between the Qt event queue and the scheduler: a queued call may set a scheduler
    // task, whose callback may queue another call. Two rounds of both let such a chain finish
    // before the test looks at the result.
    void turn()
    {
        QCoreApplication::processEvents();
        scheduler.runPending();
        QCoreApplication::processEvents();
        scheduler.runPending();
    }
    // Settles follow-up work after the jump, so a check right after advance() sees the final
    // state.
    void advance(double s)
    {
        scheduler.advance(s);
        turn();
    }
    // Puts the events in the store and reloads, as a store change would.
    void publish(const QList<CalendarEvent>& list)
    {
        store.all = list;
        manager->reloadEvents();
        turn();
    }
    // Counts from the wall clock as it reads at the time of the call, not from the start of the
    // test. Negative minutes lie in the past, and parts of a minute are cut to whole seconds.
    QDateTime wall(double minutes) const { return scheduler.wallNow().addSecs(qint64(minutes * 60)); }
    void setLiveSettings(const CalendarLiveActivitySettings& s) { calendarLiveActivitySettingsKey().write(s, defaults); }
    // Shifts the wall clock while virtual time, and with it every timer already set, stays where
    // it is. That is how a suspend or a manual clock change looks to the manager.
    void moveWallClock(double seconds)
    {
        // Subtracting the elapsed virtual time recovers the current origin. With 100 s elapsed and
        // the wall at 12:01:40 the origin is 12:00:00; a shift of 2400 s makes it 12:40:00, and
        // the wall then reads 12:41:40.
        const QDateTime origin = scheduler.wallNow().addMSecs(qint64(-scheduler.now() * 1000.0));
        scheduler.setWallOrigin(origin.addMSecs(qint64(seconds * 1000.0)));
    }

    FakeScheduler scheduler;
    UserDefaults defaults;
    FakeCalendarStore store{scheduler};
    ActiveLiveActivitiesManager activities;
    SystemClockEvents clock;
    QStringList log;
    // Declared last so that it is destroyed first, while the store, scheduler, settings and
    // activities it was built on still exist.
    std::unique_ptr<CalendarManager> manager;
};

} // namespace

class TestCalendarManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void burstOfChangesRefreshesOnceAfterTheLast()
    {
        Rig rig;
        rig.make();
        // Starting the manager may already query the store, so later counts are compared with this
        // baseline.
        const int queriesBefore = rig.store.queries;
        for (int i = 0; i < 5; ++i) {
            rig.store.notifyChanged();
            rig.advance(0.1);
        }
        QCOMPARE(rig.store.resets, 0);
        // The last change came at 0.4 s and the clock now reads 0.89 s, which is 0.49 s of quiet.
        // The next step reaches 0.51 s, so the two checks bracket a delay of half a second that
        // restarts with each change.
        rig.advance(0.39);
        QCOMPARE(rig.store.resets, 0);
        rig.advance(0.02);
        QCOMPARE(rig.store.resets, 1);
        QCOMPARE(rig.store.queries, queriesBefore + 1);
    }

    void selectionReconciliation_data()
    {
        // A missing value means the user never chose, while an empty list means the user chose
        // none. The two must stay distinct, because the first selects every calendar and the
        // second selects nothing.
        QTest::addColumn<Ids>("stored");
        QTest::addColumn<bool>("storeEmpty");
        QTest::addColumn<CalendarAccess>("access");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<Ids>("storedAfter");
        using V = std::vector<QString>;
        const auto full = CalendarAccess::fullAccess;
        QTest::newRow("never chosen: all, written") << Ids{} << false << full << QStringList{"work", "home"} << Ids{V{"work", "home"}};
        QTest::newRow("empty stays empty") << Ids{V{}} << false << full << QStringList{} << Ids{V{}};
        QTest::newRow("partial: pruned, written") << Ids{V{"home", "gone"}} << false << full << QStringList{"home"} << Ids{V{"home"}};
        QTest::newRow("duplicates: pruned") << Ids{V{"home", "home"}} << false << full << QStringList{"home"} << Ids{V{"home"}};
        QTest::newRow("all missing: all") << Ids{V{"gone"}} << false << full << QStringList{"work", "home"} << Ids{V{"work", "home"}};
        QTest::newRow("exact: nothing written") << Ids{V{"home"}} << false << full << QStringList{"home"} << Ids{V{"home"}};
        // An empty calendar list is not taken as proof that the calendars are gone. Pruning here
        // would wipe the user's choice during a short outage of the store.
        QTest::newRow("store briefly empty: kept") << Ids{V{"home"}} << true << full << QStringList{} << Ids{V{"home"}};
        QTest::newRow("never chosen, store empty: none written") << Ids{} << true << full << QStringList{} << Ids{};
        QTest::newRow("store unavailable: kept") << Ids{V{"home"}} << false << CalendarAccess::denied << QStringList{} << Ids{V{"home"}};
    }
    void selectionReconciliation()
    {
        QFETCH(Ids, stored);
        QFETCH(bool, storeEmpty);
        QFETCH(CalendarAccess, access);
        QFETCH(QStringList, selected);
        QFETCH(Ids, storedAfter);
        Rig rig;
        CalendarWidgetSettings s;
        s.selectedCalendars = stored;
        // Written before make(), because the stored choice is reconciled with the store's
        // calendars while the manager starts.
        calendarWidgetSettingsKey().write(s, rig.defaults);
        if (storeEmpty)
            rig.store.list.clear();
        rig.store.access = access;
        auto& m = rig.make();
        QStringList got;
        for (const auto& c : m.selectedCalendars())
            got << c.identifier;
        QCOMPARE(got, selected);
        // Read back from the settings rather than from the manager, so the rows also show what a
        // later start would find.
        QCOMPARE(calendarWidgetSettingsKey().read(rig.defaults).selectedCalendars, storedAfter);
    }

    void equalEventsNotifyNothingYetReArm()
    {
        Rig rig;
        auto& m = rig.make();
        const QList<CalendarEvent> list{ev("a", rig.wall(10), rig.wall(40))};
        m.storeEvents(list);
        rig.turn();
        QVERIFY(rig.activities.contains(LiveActivity::calendar));
        // Taken out by hand so that arming again leaves a trace. The event starts in 10 minutes,
        // inside the default 15-minute window, so a new pass must insert the activity at once.
        rig.activities.remove(LiveActivity::calendar);

        // The spies are created after the first store, so they count signals of the repeated list
        // alone.
        QSignalSpy events(&m, &CalendarManager::eventsChanged);
        QSignalSpy days(&m, &CalendarManager::eventsDatesDictChanged);
        m.storeEvents(list);
        rig.turn();
        QCOMPARE(events.count(), 0);
        QCOMPARE(days.count(), 0);
        QVERIFY(rig.activities.contains(LiveActivity::calendar));
    }

    void reloadPublishesThenRegroupsOnTheNextTurn()
    {
        Rig rig;
        auto& m = rig.make();
        rig.store.all = {ev("a", rig.wall(60), rig.wall(90)), ev("b", rig.wall(60 * 24), rig.wall(60 * 25), "home")};
        QSignalSpy events(&m, &CalendarManager::eventsChanged);
        QSignalSpy days(&m, &CalendarManager::eventsDatesDictChanged);
        // Starts at -1 so that a handler that never ran cannot be mistaken for one that saw zero
        // days.
        qsizetype daysAtPublish = -1;
        // Captures the grouping at the moment the events are announced. It is still empty then, so
        // a listener of eventsChanged must not expect the day map to match the new list yet.
        connect(&m, &CalendarManager::eventsChanged, this, [&] { daysAtPublish = m.eventsDatesDict().size(); });
        m.reloadEvents();
        rig.turn();
        QCOMPARE(events.count(), 1);
        QCOMPARE(daysAtPublish, 0);
        QCOMPARE(days.count(), 1);
        QCOMPARE(m.eventsDatesDict().size(), 2);
        // Seven days back from the 10th is the 3rd. Seven days ahead is the 17th, and the end is
        // exclusive, so the range closes at the midnight that begins the 18th.
        QCOMPARE(rig.store.lastFrom, QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
        QCOMPARE(rig.store.lastTo, QDateTime(QDate(2026, 3, 18), QTime(0, 0)));

        // The store still holds the same events, so this reload must not announce them a second
        // time.
        m.reloadEvents();
        rig.turn();
        QCOMPARE(events.count(), 1);
    }

    void refusedAccessChangesNothing()
    {
        Rig rig;
        rig.store.access = CalendarAccess::denied;
        auto& m = rig.make();
        rig.store.all = {ev("a", rig.wall(60), rig.wall(90))};
        QSignalSpy events(&m, &CalendarManager::eventsChanged);
        QSignalSpy status(&m, &CalendarManager::authorizationStatusChanged);
        m.reloadEvents();
        rig.turn();
        QVERIFY(rig.store.accessRequests > 0);
        QCOMPARE(events.count(), 0);
        QCOMPARE(status.count(), 0);
        // A refusal is not published as a status: the value stays at its initial one, and no
        // signal is sent.
        QCOMPARE(m.authorizationStatus(), CalendarAccess::notDetermined);

        // Access found once, then withdrawn: what was published stays.
        rig.store.access = CalendarAccess::fullAccess;
        // The manager started while access was refused, so the calendars have to be loaded before
        // events can be fetched for them.
        m.loadCalendars();
        m.reloadEvents();
        rig.turn();
        QCOMPARE(m.events().size(), 1);
        rig.store.access = CalendarAccess::denied;
        // Emptying the store as well makes the check sharp: a reload that went through despite the
        // refusal would leave zero events instead of one.
        rig.store.all.clear();
        m.reloadEvents();
        rig.turn();
        QCOMPARE(m.events().size(), 1);
        QCOMPARE(m.eventsDatesDict().size(), 1);
        QCOMPARE(m.authorizationStatus(), CalendarAccess::fullAccess);
    }

    void noCalendarSelectedEmptiesEverything()
    {
        Rig rig;
        auto& m = rig.make();
        // Five minutes ahead is inside the window, so the activity is up before the selection is
        // cleared and its removal can be observed.
        m.storeEvents({ev("a", rig.wall(5), rig.wall(30))});
        rig.turn();
        QVERIFY(rig.activities.contains(LiveActivity::calendar));
        m.setSelectedCalendars({});
        rig.turn();
        QVERIFY(m.events().isEmpty());
        QVERIFY(m.eventsDatesDict().isEmpty());
        QVERIFY(!rig.activities.contains(LiveActivity::calendar));
        // Stored as an empty list and not as a missing value, otherwise the next start would
        // select every calendar again.
        QCOMPARE(calendarWidgetSettingsKey().read(rig.defaults).selectedCalendars, Ids{std::vector<QString>{}});
    }

    // Insert and remove instants, in seconds from arming, for one event.
    void armingTable_data()
    {
        QTest::addColumn<double>("startsIn");  // minutes
        QTest::addColumn<double>("lasts");     // minutes
        QTest::addColumn<bool>("timeLapsed");
        QTest::addColumn<bool>("onlyMeetings");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("log");
        // The window opens 15 minutes before the start: 1800 - 900 = 900. The activity stays until
        // the event ends, 60 minutes after arming, at 3600.
        QTest::newRow("in 30 min") << 30.0 << 30.0 << false << false << "" << QStringList{"+900", "-3600"};
        QTest::newRow("in 10 min") << 10.0 << 30.0 << false << false << "" << QStringList{"+0", "-2400"};
        // With elapsed time switched off, an event that is already running when the timers are
        // armed is not shown. The first row shows that one armed before its start still stays up
        // until its end.
        QTest::newRow("under way, lapsed off") << -5.0 << 30.0 << false << false << "" << QStringList{};
        // It began 5 minutes ago and lasts 30, so 25 minutes remain: 1500 s.
        QTest::newRow("under way, lapsed on") << -5.0 << 30.0 << true << false << "" << QStringList{"+0", "-1500"};
        QTest::newRow("meetings only, no link") << 10.0 << 30.0 << false << true << "Room 4" << QStringList{};
        QTest::newRow("meetings only, link")
            << 10.0 << 30.0 << false << true << "https://meet.google.com/abc-defg-hij" << QStringList{"+0", "-2400"};
        QTest::newRow("ended") << -40.0 << 30.0 << true << false << "" << QStringList{};
    }
    void armingTable()
    {
        QFETCH(double, startsIn);
        QFETCH(double, lasts);
        QFETCH(bool, timeLapsed);
        QFETCH(bool, onlyMeetings);
        QFETCH(QString, location);
        QFETCH(QStringList, log);
        Rig rig;
        CalendarLiveActivitySettings s;
        s.showEventTimeLapsed = timeLapsed;
        s.onlyEventsWithMeetings = onlyMeetings;
        rig.setLiveSettings(s);
        auto& m = rig.make();
        auto e = ev("a", rig.wall(startsIn), rig.wall(startsIn + lasts));
        e.location = location;
        m.storeEvents({e});
        rig.turn();
        // Two hours pass the last end in the table, at 3600 s, so the comparison also shows that
        // nothing is inserted again afterwards.
        rig.advance(2 * 3600);
        QCOMPARE(rig.log, log);
    }

    void periodicShowsThreeSecondsEachInterval()
    {
        Rig rig;
        CalendarLiveActivitySettings s;
        s.appearanceMode = CalendarLiveActivitySettings::AppearanceMode::periodic(30);
        rig.setLiveSettings(s);
        auto& m = rig.make();
        m.storeEvents({ev("a", rig.wall(10), rig.wall(40))});
        rig.turn();
        rig.advance(67);
        // Each show lasts 3 s and is followed by 30 s of absence, so shows begin every 33 s: 0, 33
        // and 66. The clock stops at 67, in the middle of the third one.
        QCOMPARE(rig.log, (QStringList{"+0", "-3", "+33", "-36", "+66"}));
        // The next pass ends the shows: the event is gone.
        m.storeEvents({});
        rig.turn();
        // The show in progress was cut at 67 instead of running to 69. The extra 200 s would
        // reveal a periodic timer that survived the empty list.
        rig.advance(200);
        QCOMPARE(rig.log, (QStringList{"+0", "-3", "+33", "-36", "+66", "-67"}));
    }

    void hostileIntervalIsClamped()
    {
        Rig rig;
        CalendarLiveActivitySettings s;
        s.appearanceMode = CalendarLiveActivitySettings::AppearanceMode::periodic(-3);
        s.preEventWindow = 1'000'000'000'000;
        rig.setLiveSettings(s);
        auto& m = rig.make();
        // The event is 23 hours away, inside the window once that is cut to 1440 minutes.
        m.storeEvents({ev("a", rig.wall(60 * 23), rig.wall(60 * 24))});
        rig.turn();
        rig.advance(10);
        // Period 1 s + 3 s; the window is at most one day, so the event qualifies.
        QCOMPARE(rig.log, (QStringList{"+0", "-3", "+4", "-7", "+8"}));
        // Shows must be chained rather than planned in advance. At one every 4 s, the 23 hours
        // before the start alone would need 20,700 of them.
        QVERIFY(rig.scheduler.pendingCount() < 20);
    }

    void overlappingEventsKeepTheActivityUntilTheLastEnds()
    {
        Rig rig;
        auto& m = rig.make();
        m.storeEvents({ev("a", rig.wall(30), rig.wall(60)), ev("b", rig.wall(45), rig.wall(90))});
        rig.turn();
        rig.advance(2 * 3600);
        // The first window opens at 900 and the second at 1800, when the activity is already
        // present and nothing changes. The first event ends at 3600 while the second still needs
        // the activity, so the removal waits for 5400.
        QCOMPARE(rig.log, (QStringList{"+900", "-5400"}));
    }

    void insertionsAndRemovalsCarryTheLookSpring_data()
    {
        QTest::addColumn<bool>("glass");
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::newRow("liquid glass") << true << 0.6 << 0.6;
        QTest::newRow("classic") << false << 0.5 << 0.85;
    }
    // Built without a Rig because the animation is observed on the filtered list, whose content
    // depends on settings. They are written before the activities object is created from them.
    void insertionsAndRemovalsCarryTheLookSpring()
    {
        QFETCH(bool, glass);
        QFETCH(double, response);
        QFETCH(double, damping);
        FakeScheduler scheduler;
        UserDefaults defaults;
        introKey().write(false, defaults);
        GeneralSettings general;
        general.transluscent = glass;
        generalSettingsKey().write(general, defaults);
        LiveActivitiesSettings shown;
        shown.enabledLiveActivities.insert(LiveActivity::calendar);
        liveActivitiesSettingsKey().write(shown, defaults);
        ActiveLiveActivitiesManager activities(&defaults);
        CalendarLiveActivityTimers timers(scheduler, activities, {});
        QList<AnimationSpec> seen;
        connect(&activities, &ActiveLiveActivitiesManager::filteredActiveChanged, this,
                [&] { seen << activities.lastAnimation(); });
        const QDateTime now = scheduler.wallNow();
        // The start is 60 s away, so the insertion happens at once and the removal follows at 120
        // s. Advancing by 300 s covers both, hence two equal springs.
        timers.schedule({ev("a", now.addSecs(60), now.addSecs(120))}, CalendarLiveActivitySettings{});
        scheduler.advance(300);
        const AnimationSpec spring = AnimationSpec::of(Spring{response, damping});
        QCOMPARE(seen, (QList<AnimationSpec>{spring, spring}));
    }

    void runningEventReloadsOneSecondAfterItsEnd()
    {
        Rig rig;
        auto& m = rig.make();
        m.storeEvents({ev("a", rig.wall(-5), rig.wall(10))});
        rig.turn();
        const int before = rig.store.queries;
        // Ten minutes bring the clock exactly to the end of the event. No query may have happened
        // yet; it comes one second later, at 601 s.
        rig.advance(600);
        QCOMPARE(rig.store.queries, before);
        rig.advance(1.0);
        QCOMPARE(rig.store.queries, before + 1);
    }

    void eventFortyDaysAheadStillFires()
    {
        Rig rig;
        CalendarWidgetSettings w;
        // Day 40 has to fall inside the range being loaded, which by default ends after seven
        // days.
        w.numberOfDaysAheadToDisplay = 60;
        calendarWidgetSettingsKey().write(w, rig.defaults);
        rig.make();
        // The events go through the store because the manager reloads at each midnight on the way.
        // A list given to storeEvents() alone would be replaced by the store's empty one.
        rig.publish({ev("far", rig.wall(40 * 1440), rig.wall(40 * 1440 + 30))});
        // That is 3,455,100 s. In milliseconds it exceeds what a 32-bit signed integer holds,
        // about 24.8 days, so one timer with an int interval could not cover it.
        const double opening = 40 * 86400.0 - 900;
        rig.advance(opening - 1);
        QVERIFY(!rig.activities.contains(LiveActivity::calendar));
        rig.advance(1);
        QVERIFY(rig.activities.contains(LiveActivity::calendar));
    }

    void liveActivityEventChoice_data()
    {
        QTest::addColumn<qint64>("window");
        QTest::addColumn<QString>("expected");
        // "soon" starts in 5 minutes. A window of 15 includes it and prefers it to the running
        // event; a window of 3 leaves it out, and "running", which began 2 minutes ago, is the
        // nearest.
        QTest::newRow("window 15: the imminent one") << qint64(15) << "soon";
        QTest::newRow("window 3: the closest one") << qint64(3) << "running";
    }
    void liveActivityEventChoice()
    {
        QFETCH(qint64, window);
        QFETCH(QString, expected);
        Rig rig;
        auto& m = rig.make();
        // It starts in one minute, nearer than any other event here, so it would win if all-day
        // events were considered.
        auto allDay = ev("allday", rig.wall(1), rig.wall(2));
        allDay.isAllDay = true;
        m.storeEvents({allDay, ev("ended", rig.wall(-30), rig.wall(-1)), ev("running", rig.wall(-2), rig.wall(60)),
                       ev("soon", rig.wall(5), rig.wall(30)), ev("started two days ago", rig.wall(-2 * 1441), rig.wall(600)),
                       ev("next week", rig.wall(7 * 1440), rig.wall(7 * 1440 + 5))});
        CalendarLiveActivitySettings s;
        s.preEventWindow = window;
        QCOMPARE(m.liveActivityEvent(s).value().eventIdentifier, expected);

        // What remains is an all-day event and one that has ended, and neither can be chosen.
        m.storeEvents({allDay, ev("ended", rig.wall(-30), rig.wall(-1))});
        QVERIFY(!m.liveActivityEvent(s));
    }

    // A resume, a set clock or a new zone re-arms from the wall clock as it now reads.
    void clockChangesReArm_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("resume") << 0;
        QTest::newRow("clock set") << 1;
        QTest::newRow("time zone") << 2;
    }
    void clockChangesReArm()
    {
        QFETCH(int, which);
        Rig rig;
        rig.make();
        // Published through the store because the signals under test trigger a reload, which would
        // drop events the store does not know.
        rig.publish({ev("a", rig.wall(60), rig.wall(90))}); // window opens in 45 min
        // The wall clock now says 20 minutes to the start, so the window opens in 5. A timer left
        // as it was would still wait the full 45 minutes of virtual time.
        rig.moveWallClock(40 * 60); // suspended, or the clock was set forward
        const int queries = rig.store.queries;
        if (which == 0)
            Q_EMIT rig.clock.resumed();
        else if (which == 1)
            Q_EMIT rig.clock.clockJumped();
        else
            Q_EMIT rig.clock.timeZoneChanged();
        rig.turn();
        QCOMPARE(rig.store.queries, queries + 1);
        // Stops one second short of the new opening, so the pair of checks fixes the instant to
        // the second.
        rig.advance(5 * 60 - 1);
        QVERIFY(!rig.activities.contains(LiveActivity::calendar));
        rig.advance(1);
        QVERIFY(rig.activities.contains(LiveActivity::calendar));
    }

    void refreshesAtLocalMidnight()
    {
        Rig rig(QDateTime(QDate(2026, 3, 10), QTime(23, 59)));
        rig.make();
        const int queries = rig.store.queries;
        rig.advance(59);
        QCOMPARE(rig.store.queries, queries);
        rig.advance(1);
        QCOMPARE(rig.store.queries, queries + 1);
        // The new day is the 11th, and seven days back from it is the 4th: the range moved along
        // with the date.
        QCOMPARE(rig.store.lastFrom.date(), QDate(2026, 3, 4));
        // A second midnight shows that the timer is set again after it has fired.
        rig.advance(86400);
        QCOMPARE(rig.store.queries, queries + 2);
    }

    void timeZoneChangeRegroupsByTheNewLocalDays()
    {
        const QByteArray previous = qgetenv("TZ");
        qputenv("TZ", "UTC");
        // The C library takes up a changed TZ when tzset() is called, so each change of the
        // variable is followed by it.
        tzset();
        {
            // Created inside its own block so that the manager is gone before the previous zone is
            // put back.
            Rig rig(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
            auto& m = rig.make();
            // 22:30 UTC: the 10th in UTC, the 11th in Berlin.
            rig.publish({ev("late", QDateTime(QDate(2026, 6, 10), QTime(22, 30), Qt::UTC),
                            QDateTime(QDate(2026, 6, 10), QTime(23, 0), Qt::UTC))});
            QVERIFY(!m.eventsDatesDict().isEmpty());
            QCOMPARE(m.eventsDatesDict().firstKey().toLocalTime().date(), QDate(2026, 6, 10));
            qputenv("TZ", "Europe/Berlin");
            tzset();
            // Changing the variable tells the manager nothing; this signal is what makes it group
            // again.
            Q_EMIT rig.clock.timeZoneChanged();
            rig.turn();
            // Berlin is two hours ahead of UTC in June, so 22:30 UTC reads 00:30 on the 11th. The
            // first key must be that day, with no leftover entry for the 10th before it.
            QCOMPARE(m.eventsDatesDict().firstKey(), QDateTime(QDate(2026, 6, 11), QTime(0, 0)));
        }
        if (previous.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", previous);
        tzset();
    }
};

TARVIK_TEST_GUILESS_MAIN(TestCalendarManager)
#include "test_calendar_manager.moc"

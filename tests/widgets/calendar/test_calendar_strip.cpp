// The calendar widget's rules: the strip's days, paging by gesture, wheel and click, the
// month label, the cells' labels and the events list's rows and actions. Run under
// several time zones (TZ per ctest entry); zone-specific rows skip elsewhere.
#include "fake_calendar_store.h"
#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/url_opener.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"
#include "widgets/calendar/calendar_labels.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/calendar/calendar_strip_controller.h"
#include "widgets/calendar/calendar_strip_rules.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Exercises the calendar strip's controller, its two list models and the label helpers without a
// window. Controller tests each build a fresh StripRig: events put into the fake store reach the
// manager on reload, and the strip's cells and rows are then read back through model roles. Time
// moves only when a test advances the fake scheduler, so throttling and "today" are repeatable.
// The date, label, colour and link rules are called directly, with "now" passed in where they need
// it. The default locale is shared by the whole process, so the time label tests set it themselves
// before formatting.
bool inZone(const char* zone)
{
    return QTimeZone::systemTimeZoneId() == QByteArray(zone);
}

// Builds the time in the system's zone, so the same call names a different instant under each TZ.
// Expected values that must be one exact instant carry an explicit UTC offset instead.
QDateTime local(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

// Overrides only the final step, so the filtering in UrlOpener::open still runs and a link lands
// in the list only once it has been accepted. Nothing is launched.
class RecordingUrlOpener final : public UrlOpener {
public:
    QStringList opened;

protected:
    void openWebUrl(const QUrl&, const QString& link) override { opened << link; }
};

// The uid also goes into the item path, so two events made with the same uid share both
// identifiers until a test changes one. The calendar is "work", the one StripRig lists.
CalendarEvent makeEvent(const QString& uid, const QDateTime& start, int minutes, const QString& title = "Event")
{
    CalendarEvent e;
    e.eventIdentifier = uid;
    e.itemIdentifier = "work/" + uid + ".ics";
    e.start = start;
    // Adds elapsed seconds, not wall-clock time, so the duration stays exact even if a clock
    // change falls inside the event.
    e.end = start.addSecs(minutes * 60);
    e.calendarIdentifier = "work";
    e.calendarColor = "#ff9500";
    e.title = title;
    return e;
}

// A widget's controller over a calendar model with a fake store, on virtual time, at
// 12:00 on Wednesday 11 March 2026.
struct StripRig {
    StripRig()
    {
        // Set before the manager is built, so the manager and the strip never see a "today" other
        // than 11 March.
        scheduler.setWallOrigin(local(2026, 3, 11, 12, 0));
        store.list = {{"work", "Work", "#ff9500"}};
        manager = std::make_unique<CalendarManager>(store, scheduler, defaults, activities);
        // Lets work queued by the manager's construction finish before the strip is created on top
        // of it.
        turn();
        // The lambdas capture this and the other entries are plain pointers into the rig, so a rig
        // has to stay where it was built and outlive its strip.
        strip = std::make_unique<CalendarStripController>(
            CalendarStripController::Collaborators{manager.get(), &scheduler, [this] { ++haptics; }, &urls,
                                                   [this] { ++appLaunches; }});
        // Switched on before appear() because the wheel tests depend on it; wheelRules turns it
        // off again to check the opposite case.
        strip->setMouseWheelScrollsDays(true);
        strip->appear();
    }
    // Alternates the Qt event loop with the fake scheduler, because work run by one can queue work
    // for the other. Three rounds cover short chains of such hops. It calls runPending() rather
    // than advance(), so tests that need time to pass must advance the scheduler themselves.
    void turn()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            scheduler.runPending();
        }
    }
    // Replaces the whole event list rather than adding to it, then reloads and drains the queues,
    // so the strip's models can be read as soon as this returns.
    void publish(const QList<CalendarEvent>& events)
    {
        store.all = events;
        manager->reloadEvents();
        turn();
    }

    // Members are destroyed in reverse order, and this order relies on it: the scheduler comes
    // before the store that refers to it, the store, defaults and activities before the manager,
    // and everything the strip's collaborators point to before the strip.
    FakeScheduler scheduler;
    UserDefaults defaults;
    FakeCalendarStore store{scheduler};
    ActiveLiveActivitiesManager activities;
    std::unique_ptr<CalendarManager> manager;
    RecordingUrlOpener urls;
    int haptics = 0;
    int appLaunches = 0;
    std::unique_ptr<CalendarStripController> strip;
};

} // namespace

class TestCalendarStrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayedDates_data()
    {
        QTest::addColumn<QByteArray>("zone"); // empty: any zone
        QTest::addColumn<qint64>("behind");
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<QDateTime>("reference");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");        // of the checked entry
        QTest::addColumn<QDateTime>("expected"); // that entry
        const QDateTime noon = local(2026, 3, 11, 12, 0);
        QTest::newRow("7 and 7: today at 7") << QByteArray() << qint64(7) << qint64(7) << noon << 15 << 7 << noon;
        QTest::newRow("first day a week back") << QByteArray() << qint64(7) << qint64(7) << noon << 15 << 0
                                               << local(2026, 3, 4, 12, 0);
        QTest::newRow("none behind: today first") << QByteArray() << qint64(0) << qint64(7) << noon << 8 << 0 << noon;
        QTest::newRow("negative counts: today alone") << QByteArray() << qint64(-5) << qint64(-5) << noon << 1 << 0 << noon;
        // Each count is cut to 365, which gives 365 + 1 + 365 = 731 entries with today at index
        // 365.
        QTest::newRow("huge counts: a year each way")
            << QByteArray() << qint64(1'000'000'000) << qint64(1'000'000'000) << noon << 731 << 365 << noon;
        // Clocks skip 02:00-03:00 on 31 March 2024 and pass 02:00-03:00 twice on 27 October.
        QTest::newRow("Berlin: skipped time moves to the gap's end")
            << QByteArray("Europe/Berlin") << qint64(0) << qint64(1) << local(2024, 3, 30, 2, 30) << 2 << 1
            << QDateTime(QDate(2024, 3, 31), QTime(3, 0), QTimeZone(7200));
        QTest::newRow("Berlin: repeated time takes the first")
            << QByteArray("Europe/Berlin") << qint64(0) << qint64(1) << local(2024, 10, 26, 2, 30) << 2 << 1
            << QDateTime(QDate(2024, 10, 27), QTime(2, 30), QTimeZone(7200));
        // Midnight does not exist on 8 September 2024 in Santiago.
        QTest::newRow("Santiago: skipped midnight")
            << QByteArray("America/Santiago") << qint64(1) << qint64(0) << local(2024, 9, 9, 0, 30) << 2 << 0
            << QDateTime(QDate(2024, 9, 8), QTime(1, 0), QTimeZone(-3 * 3600));
    }
    void displayedDates()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, behind);
        QFETCH(qint64, ahead);
        QFETCH(QDateTime, reference);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(QDateTime, expected);
        // The gap and the repeated hour exist only in the named zone. Elsewhere local() gives
        // another instant and the expected one would not match.
        if (!zone.isEmpty() && !inZone(zone))
            QSKIP("another time zone's row");
        const auto dates = makeDisplayedDates(behind, ahead, reference);
        // Checked before at(index), so a list that is too short fails here instead of being read
        // out of range.
        QCOMPARE(dates.size(), count);
        // Compares instants, since the expected value may carry a fixed offset while the list
        // holds local times. For the Berlin gap, 03:00 at +7200 seconds is 01:00 UTC.
        QCOMPARE(dates.at(index).toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        // Strictly ascending, so a day moved by a clock change may neither repeat nor overtake its
        // neighbour.
        for (qsizetype i = 1; i < dates.size(); ++i)
            QVERIFY(dates.at(i - 1) < dates.at(i));
    }

    void handEditedWidthsAreClamped()
    {
        // A width unit is 50 points: 5 gives 250. The result is held between 50 and 2000, so -5
        // ends at the lower bound and 1e9 at the upper.
        QCOMPARE(CalendarStripController::widgetWidth(5), 250.0);
        QCOMPARE(CalendarStripController::widgetWidth(-5), 50.0);
        QCOMPARE(CalendarStripController::widgetWidth(1e9), 2000.0);
        // NaN fails every ordered comparison and can slip through a plain min/max clamp, so its
        // result is pinned to the lower bound here.
        QCOMPARE(CalendarStripController::widgetWidth(qQNaN()), 50.0);
    }

    void appearanceSelectsTodayCentred()
    {
        StripRig rig;
        QCOMPARE(rig.strip->count(), 15);
        QCOMPARE(rig.strip->selectedIndex(), 7);
        QCOMPARE(rig.strip->stripX(), 0.0);
        QCOMPARE(rig.strip->selectedDate(), QDate(2026, 3, 11).startOfDay());
        // A later showing starts again from today, with the settings of that moment.
        rig.strip->clickDay(2);
        // Changing the setting alone leaves the 15 days in place. The next appear() rebuilds them
        // as 3 + 1 + 7 = 11, with today at index 3, and drops the selection of day 2.
        rig.strip->setDaysBehind(3);
        QCOMPARE(rig.strip->count(), 15);
        rig.strip->appear();
        QCOMPARE(rig.strip->count(), 11);
        QCOMPARE(rig.strip->selectedIndex(), 3);
    }

    // Each step: "c<x>" a moving gesture's smoothed delta, "e<v>" its end with velocity v,
    // "w<dy>" a wheel tick (y up positive), "t<s>" time passing.
    void paging_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("haptics");
        QTest::addColumn<double>("offset");
        // 68 points of smoothed delta at a quarter: 17 points of offset, past half a cell.
        QTest::newRow("slow swipe steps once during the gesture") << QStringList{"c-34", "c-34"} << 8 << 1 << 0.0;
        // 32 / 4 = 8 points of offset is too little to page at the end, and a velocity of 30 does
        // not count as a flick. The strip returns to the same day.
        QTest::newRow("end: offset 8, slow") << QStringList{"c32", "e30"} << 7 << 0 << 0.0;
        // 44 / 4 = 11 points is enough, and a positive offset leads to an earlier day, 7 to 6. The
        // haptic count stays 0 because a step made by the gesture's end gives none, unlike a step
        // made while it moves.
        QTest::newRow("end: offset 11, last move positive") << QStringList{"c44", "e0"} << 6 << 0 << 0.0;
        // (-48 + 4) / 4 = -11 points, as far as in the row above, but the last move went the other
        // way. Distance alone does not page; the direction of the last move has to agree with it.
        QTest::newRow("end: offset -11, last move positive")
            << QStringList{"c-48", "c4", "e0"} << 7 << 0 << 0.0;
        // The offset is only -2 points, so the velocity alone makes the step. It counts here
        // because it has the same sign as the last move; the next row gives the same velocity
        // against the move and stays on day 7.
        QTest::newRow("end: flick -60 with a small offset") << QStringList{"c-8", "e-60"} << 8 << 0 << 0.0;
        QTest::newRow("end: flick against the last move") << QStringList{"c8", "e-60"} << 7 << 0 << 0.0;
        QTest::newRow("gesture still running") << QStringList{"c20"} << 7 << 0 << 5.0;
        // Ticks closer together than the wheel's minimum interval are dropped. 50 ms is too short
        // and 100 ms, in the next row, is long enough, so the limit lies between the two.
        QTest::newRow("wheel 50 ms apart: one step") << QStringList{"w-15", "t0.05", "w-15"} << 8 << 1 << 0.0;
        QTest::newRow("wheel 100 ms apart: two steps") << QStringList{"w-15", "t0.1", "w-15"} << 9 << 2 << 0.0;
        QTest::newRow("wheel up: an earlier day") << QStringList{"w15"} << 6 << 1 << 0.0;
    }
    void paging()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, index);
        QFETCH(int, haptics);
        QFETCH(double, offset);
        StripRig rig;
        for (const QString& s : steps) {
            // Everything after the step's letter is its number, sign included: "c-34" becomes
            // dragChanged(-34) and "t0.05" advances the clock by 50 ms.
            const double v = s.mid(1).toDouble();
            switch (s.at(0).toLatin1()) {
            case 'c': rig.strip->dragChanged(v); break;
            case 'e': rig.strip->dragEnded(v); break;
            case 'w': rig.strip->wheel(0, v); break;
            case 't': rig.scheduler.advance(v); break;
            }
        }
        QCOMPARE(rig.strip->selectedIndex(), index);
        QCOMPARE(rig.haptics, haptics);
        QCOMPARE(rig.strip->offset(), offset);
        // A finished gesture must forget its direction, or the next one would be judged by a move
        // that was not its own. The check applies only to rows that end with an "e" step.
        if (steps.last().startsWith('e'))
            QCOMPARE(rig.strip->dragDirection(), 0.0);
    }

    void wheelRules()
    {
        StripRig rig;
        // A tie counts as vertical: dx 2, dy -2 steps forward.
        rig.strip->wheel(2, -2);
        QCOMPARE(rig.strip->selectedIndex(), 8);
        // At the last day nothing steps and the last step's time stays.
        rig.strip->clickDay(14);
        // A full second passes first, so that the tick below is refused because the strip is at
        // its end and not because it came too soon after another.
        rig.scheduler.advance(1);
        const double before = rig.strip->lastWheelStep();
        rig.strip->wheel(0, -15);
        QCOMPARE(rig.strip->selectedIndex(), 14);
        // A tick that steps nowhere must not restart the interval, or pushing against the end
        // would delay the first step back.
        QCOMPARE(rig.strip->lastWheelStep(), before);
        // Without the setting the wheel does nothing.
        rig.strip->setMouseWheelScrollsDays(false);
        rig.scheduler.advance(1);
        // Scrolls up from the last day, where an earlier day is available and the interval has
        // passed, so only the setting can stop it.
        rig.strip->wheel(0, 15);
        QCOMPARE(rig.strip->selectedIndex(), 14);
        // Only the first tick gave feedback. The click on day 14, the tick at the end and the tick
        // with the setting off added none.
        QCOMPARE(rig.haptics, 1);
    }

    void stripSpringFollowsTheKindOfChange()
    {
        StripRig rig;
        // 8 / 4 = 2 points. Leaving zero is animated, while the second move, from 2 to 4, has to
        // track the fingers without a spring, or the strip would lag behind them.
        rig.strip->dragChanged(8); // the offset leaves zero: the snap
        QCOMPARE(rig.strip->stripSpring(), QStringLiteral("daySnapSpring"));
        rig.strip->dragChanged(8); // follows the fingers
        QCOMPARE(rig.strip->stripSpring(), QString());
        rig.strip->dragEnded(0);
        QCOMPARE(rig.strip->stripSpring(), QStringLiteral("daySnapSpring"));
        rig.strip->clickDay(3);
        QCOMPARE(rig.strip->stripSpring(), QStringLiteral("standardSpring"));
    }

    void monthLabel()
    {
        StripRig rig;
        QSignalSpy month(rig.strip.get(), &CalendarStripController::monthNameChanged);
        QCOMPARE(rig.strip->monthName(), QStringLiteral("Mar"));
        rig.strip->clickMonth(); // today selected: the calendar application
        QCOMPARE(rig.appLaunches, 1);
        rig.strip->clickDay(9); // 13 March: the same month, the label stays
        // The spy counts signals, not values: a move within March must not announce a change, even
        // one to the same text.
        QCOMPARE(month.count(), 0);
        // Takes effect only at the next appear(), which also puts the selection back on index 7.
        // Index 28 is then 21 days on: 11 March + 21 = 1 April.
        rig.strip->setDaysAhead(30);
        rig.strip->appear();
        rig.strip->clickDay(7 + 21); // 1 April
        QCOMPARE(rig.strip->monthName(), QStringLiteral("Apr"));
        QCOMPARE(month.count(), 1);
        rig.strip->clickMonth(); // back to today
        QCOMPARE(rig.strip->selectedIndex(), 7);
        QCOMPARE(rig.strip->monthName(), QStringLiteral("Mar"));
        // Still 1: with another day selected, a click on the month returns to today instead of
        // launching the application.
        QCOMPARE(rig.appLaunches, 1);
    }

    void dayCells_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("weekend");
        QTest::addColumn<bool>("today");
        QTest::newRow("Wednesday, today") << QDate(2026, 3, 11) << "W" << "ED" << "11" << false << true;
        QTest::newRow("the 5th") << QDate(2026, 3, 5) << "T" << "HU" << "05" << false << false;
        QTest::newRow("Saturday") << QDate(2026, 3, 14) << "S" << "AT" << "14" << true << false;
        QTest::newRow("Monday the 15th") << QDate(2026, 6, 15) << "M" << "ON" << "15" << false << false;
    }
    // Columns not fetched above are read by QTEST, which compares a value with the named column of
    // the current row. "Now" is fixed, so the today flag does not depend on when the test runs.
    void dayCells()
    {
        QFETCH(QDate, day);
        const DayCellLabel label = dayCellLabel(day.startOfDay(), local(2026, 3, 11, 12, 0));
        QTEST(label.weekdayFirst, "first");
        QTEST(label.weekdayRest, "rest");
        QTEST(label.dayNumber, "number");
        QTEST(label.weekend, "weekend");
        QTEST(label.today, "today");
    }

    void cellsAndListFollowTheModel()
    {
        StripRig rig;
        // The tester follows the model's signals from here on and checks them against its
        // contents, so the rig has to outlive it. Being declared after the rig, it is destroyed
        // first.
        QAbstractItemModelTester daysTester(rig.strip->days());
        // Later today: past events of today are not listed.
        const QDateTime today = local(2026, 3, 11, 13, 0);
        QList<CalendarEvent> many;
        // Starts run from 13:00 to 14:50 in steps of ten minutes, all after the rig's noon, so
        // none is left out as past.
        for (int i = 0; i < 12; ++i)
            many << makeEvent(QStringLiteral("e%1").arg(i), today.addSecs(i * 600), 30);
        rig.publish(many);
        const auto count = [&](int row) {
            return rig.strip->days()->index(row).data(CalendarDaysModel::EventsCountRole).toInt();
        };
        QCOMPARE(count(7), 12);
        QCOMPARE(count(6), 0);
        CalendarEventsModel* list = rig.strip->events();
        QCOMPARE(list->count(), 12);
        QVERIFY(list->index(11).data(CalendarEventsModel::IsLastRole).toBool());
        QVERIFY(!list->index(10).data(CalendarEventsModel::IsLastRole).toBool());
        // A change of the model updates the same list in place.
        QAbstractItemModelTester listTester(list);
        // Created after the first publish, so the spies see only the update. Removing one of
        // twelve events must arrive as a single row removal; a reset would make a view rebuild all
        // its rows.
        QSignalSpy reset(list, &QAbstractItemModel::modelReset);
        QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
        many.removeLast();
        rig.publish(many);
        QCOMPARE(rig.strip->events(), list);
        QCOMPARE(list->count(), 11);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(reset.count(), 0);
        // Row 10 was already there and its own event did not change, yet it becomes the last one.
        // The flag has to follow the list's length.
        QVERIFY(list->index(10).data(CalendarEventsModel::IsLastRole).toBool());
        // Another day replaces the list.
        rig.strip->clickDay(6);
        // A different day gets a different model object, unlike a reload of the same day. The old
        // pointer is only compared here, not read.
        QVERIFY(rig.strip->events() != list);
        QCOMPARE(rig.strip->events()->count(), 0);
    }

    void occurrencesOfOneEventAreDistinctRows()
    {
        StripRig rig;
        // The first two share both identifiers and differ in start, while the third matches the
        // second in uid and start and differs in its item. Neither the uid nor the uid with the
        // start is therefore enough to tell rows apart.
        auto first = makeEvent("standup", local(2026, 3, 11, 15, 0), 15);
        auto second = makeEvent("standup", local(2026, 3, 11, 17, 0), 15);
        first.isRecurring = second.isRecurring = true;
        auto twin = second; // the same occurrence twice (a copied file)
        twin.itemIdentifier = "work/copy.ics";
        rig.publish({first, second, twin});
        CalendarEventsModel* list = rig.strip->events();
        QCOMPARE(list->count(), 3);
        QSet<QString> ids;
        for (int i = 0; i < 3; ++i)
            ids << list->index(i).data(CalendarEventsModel::IdentityRole).toString();
        QCOMPARE(ids.size(), 3);
    }

    void emptyTextFollowsAccess_data()
    {
        QTest::addColumn<CalendarAccess>("access");
        QTest::addColumn<bool>("nothingForToday");
        QTest::newRow("full") << CalendarAccess::fullAccess << true;
        QTest::newRow("denied") << CalendarAccess::denied << false;
        QTest::newRow("not determined") << CalendarAccess::notDetermined << false;
        QTest::newRow("write only") << CalendarAccess::writeOnly << false;
    }
    void emptyTextFollowsAccess()
    {
        QFETCH(CalendarAccess, access);
        QFETCH(bool, nothingForToday);
        // Compares two booleans, so the rows without full access require only that the text is
        // something else, not which text it is.
        QCOMPARE(emptyStateText(access) == QStringLiteral("Nothing for today"), nothingForToday);
        // With full access any day says "today".
        StripRig rig;
        rig.publish({});
        rig.strip->clickDay(2);
        QCOMPARE(rig.strip->emptyText(), QStringLiteral("Nothing for today"));
    }

    void actionsNeverPassOnTheIdentifier()
    {
        StripRig rig;
        // An identifier from a received invitation, and a meeting link in the location.
        auto hostile = makeEvent("../../etc/passwd?x#y", local(2026, 3, 11, 14, 0), 30);
        hostile.location = QStringLiteral("https://acme.zoom.us/j/123?pwd=abc");
        auto sneaky = makeEvent("b", local(2026, 3, 11, 16, 0), 30);
        rig.publish({hostile, sneaky});
        CalendarEventsModel* list = rig.strip->events();
        const QString hostileRow = list->index(0).data(CalendarEventsModel::IdentityRole).toString();
        rig.strip->openEvent(hostileRow);
        // The launch callback takes no argument, so nothing of the event can travel with it. The
        // check of urls.opened further down also shows that this call opened no link.
        QCOMPARE(rig.appLaunches, 1);
        QCOMPARE(list->index(0).data(CalendarEventsModel::MeetingTitleRole).toString(), QStringLiteral("Zoom"));
        rig.strip->openMeeting(hostileRow);
        // The link is passed on exactly as it stood in the location, query included, since a
        // meeting's password may be part of it.
        QCOMPARE(rig.urls.opened, QStringList{"https://acme.zoom.us/j/123?pwd=abc"});
        // No link: the button is absent and its action does nothing.
        rig.strip->openMeeting(list->index(1).data(CalendarEventsModel::IdentityRole).toString());
        QCOMPARE(rig.urls.opened.size(), 1);
    }

    void webLinksOnly_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://meet.google.com/abc-defg-hij" << true;
        QTest::newRow("http") << "http://acme.webex.com/meet/jane" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("option-like") << "--help" << false;
        QTest::newRow("spaces") << "https://a.example/x y" << false;
        QTest::newRow("other scheme") << "ical://ekevent/1" << false;
    }
    void webLinksOnly()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        RecordingUrlOpener urls;
        QCOMPARE(urls.open(link), opens);
        // Both results have to agree: a refused link returns false and never reaches openWebUrl,
        // while an accepted one arrives unaltered.
        QCOMPARE(urls.opened, opens ? QStringList{link} : QStringList{});
    }

    void timeLabels_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<QString>("label");
        const QDateTime nine = local(2026, 3, 11, 9, 0);
        const QDateTime halfTen = local(2026, 3, 11, 10, 30);
        const QDate d(2026, 3, 11);
        // In the 12-hour form a full hour drops its minutes and keeps a space, "9 am", while other
        // times are written closed up, "10:30am".
        QTest::newRow("12-hour") << "en_US" << nine << halfTen << false << QString::fromUtf8("9 am \u2013 10:30am");
        QTest::newRow("24-hour") << "de_DE" << nine << halfTen << false << QString::fromUtf8("09:00 \u2013 10:30");
        // An all-day event ends one second before midnight, here at 23:59:59 on the 11th, so it
        // counts as one day. Three days end at 23:59:59 on the 13th, which is why the next label
        // closes with Mar 13 and not Mar 14.
        QTest::newRow("all day") << "en_US" << d.startOfDay() << d.addDays(1).startOfDay().addSecs(-1) << true << "All day";
        QTest::newRow("three days, all day") << "en_US" << d.startOfDay() << d.addDays(3).startOfDay().addSecs(-1) << true
                                             << QString::fromUtf8("Mar 11 \u2013 Mar 13");
        QTest::newRow("three days, day first") << "de_DE" << d.startOfDay() << d.addDays(3).startOfDay().addSecs(-1)
                                               << true << QString::fromUtf8("11. M\u00e4rz \u2013 13. M\u00e4rz");
        QTest::newRow("exactly 24 hours: dates") << "en_US" << nine << nine.addDays(1) << false
                                                 << QString::fromUtf8("Mar 11 \u2013 Mar 12");
        // The end is an invalid QDateTime, and the label falls back on the "now" that timeLabels()
        // passes, 12:00.
        QTest::newRow("missing end: now") << "de_DE" << nine << QDateTime() << false << QString::fromUtf8("09:00 \u2013 12:00");
    }
    void timeLabels()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, allDay);
        QLocale::setDefault(QLocale(locale));
        QEvent change(QEvent::LocaleChange);
        // The formatters are cached and rebuilt on this event. Without it a row could be formatted
        // with the locale of the row before.
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        CalendarEvent e;
        e.start = start;
        e.end = end;
        e.isAllDay = allDay;
        QTEST(timeLabel(e, local(2026, 3, 11, 12, 0)), "label");
    }
    void timeLabelsFollowALocaleChange()
    {
        CalendarEvent e;
        e.start = local(2026, 3, 11, 15, 0);
        e.end = local(2026, 3, 11, 16, 15);
        QEvent change(QEvent::LocaleChange);
        QLocale::setDefault(QLocale("de_DE"));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        QCOMPARE(timeLabel(e, {}), QString::fromUtf8("15:00 \u2013 16:15"));
        QLocale::setDefault(QLocale("en_US"));
        // Without the notice the formatters are kept...
        QCOMPARE(timeLabel(e, {}), QString::fromUtf8("15:00 \u2013 16:15"));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        // ...and rebuilt after it.
        QCOMPARE(timeLabel(e, {}), QString::fromUtf8("3 pm \u2013 4:15pm"));
    }

    void titlesAndColours_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("markup stays text") << "<b>Board</b> <img src=\"http://127.0.0.1:1/x.png\">"
                                           << "<b>Board</b> <img src=\"http://127.0.0.1:1/x.png\">";
        // The override character is replaced by a space, not removed, and the title already had a
        // space before it, hence two in the result.
        QTest::newRow("direction override") << QString::fromUtf8("Pay \u202Egnp.exe") << "Pay  gnp.exe";
        QTest::newRow("control characters") << QString::fromUtf8("a\u0007b\nc\u0085d") << "a b c d";
        QTest::newRow("emoji kept") << QString::fromUtf8("Party \U0001F389") << QString::fromUtf8("Party \U0001F389");
    }
    void titlesAndColours()
    {
        QFETCH(QString, title);
        QTEST(displayTitle(title), "shown");
        const QString huge(1024 * 1024, QLatin1Char('x'));
        // A title that is too long is cut to the limit and gains one character, so the result is
        // one longer than kMaxTitleLength.
        QCOMPARE(displayTitle(huge).size(), kMaxTitleLength + 1);
        QCOMPARE(calendarColor("#ff9500"), QColor(255, 149, 0));
        // Alpha comes last, 0x80 = 128. QColor's own parser reads eight digits as alpha first, so
        // such a string cannot simply be handed to it.
        QCOMPARE(calendarColor("#ff950080"), QColor(255, 149, 0, 128));
        const QColor gray = calendarColor(QString());
        // Each one breaks a single rule: a colour name, five digits, a letter outside hexadecimal,
        // a sign that number parsers accept, and no leading "#". They all get the same gray as an
        // empty string.
        for (const char* bad : {"red", "#12345", "#gg9500", "#+12345", "ff9500"})
            QCOMPARE(calendarColor(bad), gray);
    }
};

// The Q_OBJECT class is defined in a source file, so the moc include after this line has to supply
// its meta-object code.
TARVIK_TEST_GUILESS_MAIN(TestCalendarStrip)
#include "test_calendar_strip.moc"

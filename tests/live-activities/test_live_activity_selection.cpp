// The choice of the shown live activity: priorities, the battery and calendar rules, the
// calendar candidate over a fixed clock and event list, and the sole-calendar answer.
#include "fake_live_activity_calendar.h"
#include "live-activities/live_activity_selection_manager.h"
#include "live_activity_names.h"
#include "settings-model/live_activity_settings.h"
#include "widgets/calendar/calendar_rules.h"

#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

class TestLiveActivitySelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // calendar: "none" no candidate, "no" a candidate that fails the test, "yes" one that passes.
    void activityToShow_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("battery");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << true << "yes" << "";
        QTest::newRow("tray over media") << "media,tray" << false << "none" << "tray";
        QTest::newRow("update over media") << "media,updateAvailable" << false << "none" << "updateAvailable";
        QTest::newRow("expired timer over all")
            << "media,tray,calendar,updateAvailable,bluetoothDevice,batteryVisualizer,timerExpired" << true << "yes"
            << "timerExpired";
        QTest::newRow("device over battery") << "bluetoothDevice,batteryVisualizer" << true << "none" << "bluetoothDevice";
        QTest::newRow("battery without status") << "batteryVisualizer" << false << "none" << "";
        QTest::newRow("battery with status") << "batteryVisualizer,tray" << true << "none" << "batteryVisualizer";
        QTest::newRow("battery without status yields") << "batteryVisualizer,calendar" << false << "yes" << "calendar";
        QTest::newRow("calendar qualifies") << "calendar,updateAvailable" << false << "yes" << "calendar";
        QTest::newRow("calendar without event") << "calendar" << false << "none" << "";
        QTest::newRow("calendar failing its test") << "calendar" << false << "no" << "";
        QTest::newRow("calendar yields to media") << "calendar,media" << false << "no" << "media";
        // The runner-up must pass its own rule too.
        QTest::newRow("battery and calendar both fail") << "media,calendar,batteryVisualizer" << false << "no"
                                                        << "media";
        QTest::newRow("calendar fails, battery lacks status") << "calendar,batteryVisualizer" << false << "none" << "";
    }
    void activityToShow()
    {
        QFETCH(QString, active);
        QFETCH(bool, battery);
        QFETCH(QString, calendar);
        QFETCH(QString, expected);
        FakeLiveActivityCalendar cal;
        if (calendar != "none")
            cal.candidate = eventIn(cal, 5);
        cal.eligible = calendar == "yes";
        LiveActivitySelectionManager selection(&cal);
        std::optional<PowerMonitor::BatteryStatus> status;
        if (battery)
            status = PowerMonitor::BatteryStatus{40, false, 120, std::nullopt};
        const auto chosen = selection.activityToShow(activities(active), status, CalendarLiveActivitySettings{});
        QCOMPARE(chosen ? names({*chosen}) : QString(), expected);
    }

    void calendarIsSoleOnlyAloneAndQualifying()
    {
        FakeLiveActivityCalendar cal;
        cal.candidate = eventIn(cal, 5);
        LiveActivitySelectionManager selection(&cal);
        const CalendarLiveActivitySettings s;
        QVERIFY(selection.isCalendarSole(activities("calendar"), s));
        QVERIFY(!selection.isCalendarSole(activities("calendar,media"), s));
        QVERIFY(!selection.isCalendarSole(activities("tray"), s));
        cal.eligible = false;
        QVERIFY(!selection.isCalendarSole(activities("calendar"), s));
        QVERIFY(!LiveActivitySelectionManager().isCalendarSole(activities("calendar"), s));
    }

    // The candidate over the calendar model's rule, against a fixed clock. Offsets are in
    // minutes from now; "x" marks an all-day event, "bad" an invalid start.
    void calendarCandidate_data()
    {
        QTest::addColumn<QStringList>("events"); // "name start end [x|bad]"
        QTest::addColumn<qint64>("window");
        QTest::addColumn<QString>("expected");
        QTest::newRow("earliest upcoming") << QStringList{"a 12 40", "b 5 40", "c -1 40"} << qint64(15) << "b";
        QTest::newRow("equal starts: list order") << QStringList{"a 5 40", "b 5 20"} << qint64(15) << "a";
        QTest::newRow("outside the window: nearest start") << QStringList{"a 30 40", "b -20 40"} << qint64(15) << "b";
        QTest::newRow("equal distances: list order") << QStringList{"a 20 40", "b -20 40"} << qint64(15) << "a";
        QTest::newRow("starting now is not upcoming") << QStringList{"a 0 40", "b 10 40"} << qint64(15) << "b";
        QTest::newRow("ended and all-day are out") << QStringList{"a -30 -1", "b 5 40 x"} << qint64(15) << "";
        QTest::newRow("beyond a day ahead is out") << QStringList{"a 1441 1500"} << qint64(15) << "";
        QTest::newRow("a day behind is in") << QStringList{"a -1439 60"} << qint64(15) << "a";
        QTest::newRow("invalid start skipped") << QStringList{"a 5 40 bad", "b 30 40"} << qint64(15) << "b";
        QTest::newRow("huge window") << QStringList{"a 600 700", "b -3 40"} << qint64(std::numeric_limits<qint64>::max())
                                     << "a";
        QTest::newRow("negative window") << QStringList{"a 5 40", "b -3 40"} << qint64(-100) << "b";
    }
    void calendarCandidate()
    {
        QFETCH(QStringList, events);
        QFETCH(qint64, window);
        QFETCH(QString, expected);
        const QDateTime now(QDate(2026, 3, 28), QTime(10, 0));
        QList<CalendarEvent> list;
        for (const QString& row : events) {
            const QStringList f = row.split(' ');
            CalendarEvent e;
            e.title = f[0];
            e.start = f.value(3) == "bad" ? QDateTime() : now.addSecs(f[1].toLongLong() * 60);
            e.end = now.addSecs(f[2].toLongLong() * 60);
            e.isAllDay = f.value(3) == "x";
            list << e;
        }
        const auto chosen = liveActivityEvent(list, window, now);
        QCOMPARE(chosen ? chosen->title : QString(), expected);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestLiveActivitySelection)
#include "test_live_activity_selection.moc"

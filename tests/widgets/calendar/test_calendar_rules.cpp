/*
 * Calls the calendar's date and list rules directly with plain values, without a manager, store or
 * scheduler. Most slots take their cases from a data table and compare the result with days or
 * identifiers written out by hand. Times are local to the zone the process runs in, so the same
 * rows can be run under several zones. Expected day boundaries come from startOfDay() because some
 * zones have days that do not begin at 00:00.
 */
#include "settings-model/widget_settings.h"
#include "widgets/calendar/calendar_rules.h"

#include <QTest>
#include <QTimeZone>

using namespace tarvik;

namespace {

// Local wall time of the zone the test runs in (TZ).
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute));
}

// Sets no title, calendar or modification time. The comparison test fills those in one at a time.
CalendarEvent rulesEvent(const QString& uid, const QDateTime& start, const QDateTime& end, bool allDay = false)
{
    CalendarEvent e;
    e.eventIdentifier = uid;
    e.start = start;
    e.end = end;
    e.isAllDay = allDay;
    return e;
}

// The last day is inclusive and the event ends one second before the following day begins: 11 to
// 13 March ends on the 13th at 23:59:59. An end at the next midnight would put the event on one
// more day.
CalendarEvent allDay(const QString& uid, QDate first, QDate last)
{
    return rulesEvent(uid, first.startOfDay(), last.addDays(1).startOfDay().addSecs(-1), true);
}

// Keeps the order of the list, and an event without an identifier still takes a place as "-", so a
// comparison covers order and count too.
QStringList uids(const QList<CalendarEvent>& list)
{
    QStringList out;
    for (const auto& e : list)
        out << e.eventIdentifier.value_or("-");
    return out;
}

using Days = QMap<QDate, QStringList>;

} // namespace

class TestCalendarRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void window_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<qint64>("behind");
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<QDate>("dayAfter");
        // Seven days before the 10th is the 3rd. The end is the start of the day after the last
        // one shown: 10 + 7 + 1 = 18.
        QTest::newRow("15:00 on the 10th, 7 and 7") << at(3, 10, 15) << qint64(7) << qint64(7) << QDate(2026, 3, 3) << QDate(2026, 3, 18);
        QTest::newRow("0 and 0: today") << at(3, 10, 0, 1) << qint64(0) << qint64(0) << QDate(2026, 3, 10) << QDate(2026, 3, 11);
        // A negative count becomes 0 and the huge one 365, so the range starts today and ends 365
        // + 1 = 366 days later.
        QTest::newRow("clamped counts") << at(3, 10, 15) << qint64(-3) << qint64(1'000'000'000) << QDate(2026, 3, 10)
                                        << QDate(2026, 3, 10).addDays(366);
        // This day has 23 hours where the clocks change, so a range built by adding 86,400 s to
        // its start would run into the 30th.
        QTest::newRow("spring-forward day in Europe") << at(3, 29, 12) << qint64(0) << qint64(0) << QDate(2026, 3, 29) << QDate(2026, 3, 30);
        QTest::newRow("day without a midnight in Chile") << at(9, 6, 12) << qint64(1) << qint64(0) << QDate(2026, 9, 5) << QDate(2026, 9, 7);
        QTest::newRow("just before midnight") << at(9, 5, 23, 59) << qint64(0) << qint64(0) << QDate(2026, 9, 5) << QDate(2026, 9, 6);
    }
    void window()
    {
        QFETCH(QDateTime, now);
        QFETCH(qint64, behind);
        QFETCH(qint64, ahead);
        QFETCH(QDate, firstDay);
        QFETCH(QDate, dayAfter);
        const DayWindow w = dayWindow(now, behind, ahead);
        QCOMPARE(w.start, firstDay.startOfDay());
        QCOMPARE(w.end, dayAfter.startOfDay());
        // Local days of the current zone: the first instant of the day, never one of the day before.
        QCOMPARE(w.start.toLocalTime().date(), firstDay);
        // One second before the start must already belong to the previous day. This catches a
        // start placed too late, as the check above catches one placed too early.
        QCOMPARE(w.start.addSecs(-1).toLocalTime().date(), firstDay.addDays(-1));
        // This part needs the zone whose clocks skip midnight on 6 September, where the day begins
        // at 01:00. In other zones the general checks above still apply.
        if (QTimeZone::systemTimeZoneId() == "America/Santiago" && dayAfter == QDate(2026, 9, 7))
            QCOMPARE(dayWindow(now, 0, 0).start.toLocalTime().time(), QTime(1, 0));
    }

    void filters_data()
    {
        QTest::addColumn<bool>("todayPast");
        QTest::addColumn<bool>("showAllDay");
        QTest::addColumn<bool>("showMultiDay");
        QTest::addColumn<QStringList>("kept");
        // The tests run with "now" at noon on the 10th. "past" ended at 09:00 that day and is
        // dropped, while "yesterday" stays, since the setting concerns today's events alone.
        QTest::newRow("defaults") << false << false << false << QStringList{"later", "yesterday"};
        QTest::newRow("today's past shown") << true << false << false << QStringList{"past", "later", "yesterday"};
        QTest::newRow("all-day shown, multi-day hidden") << false << true << false << QStringList{"later", "yesterday", "one day"};
        // "three days" is flagged as all-day but follows the multi-day switch: it appears here
        // with all-day events off, and is missing in the row above with them on.
        QTest::newRow("multi-day shown") << false << false << true << QStringList{"later", "yesterday", "three days", "long meeting"};
        QTest::newRow("everything") << true << true << true
                                    << QStringList{"past", "later", "yesterday", "one day", "three days", "long meeting"};
    }
    void filters()
    {
        QFETCH(bool, todayPast);
        QFETCH(bool, showAllDay);
        QFETCH(bool, showMultiDay);
        QFETCH(QStringList, kept);
        CalendarWidgetSettings s;
        s.shouldShowTodayPastEvents = todayPast;
        s.shouldShowAllDayEvents = showAllDay;
        s.shouldShowMultiDayEvents = showMultiDay;
        // The events are listed in the order the rows expect, because filtering must not reorder
        // what it keeps.
        const QList<CalendarEvent> list{rulesEvent("past", at(3, 10, 8), at(3, 10, 9)),
                                        rulesEvent("later", at(3, 10, 14), at(3, 10, 15)),
                                        rulesEvent("yesterday", at(3, 9, 8), at(3, 9, 9)),
                                        allDay("one day", QDate(2026, 3, 11), QDate(2026, 3, 11)),
                                        allDay("three days", QDate(2026, 3, 11), QDate(2026, 3, 13)),
                                        rulesEvent("long meeting", at(3, 11, 10), at(3, 12, 10))};
        QCOMPARE(uids(filterEvents(list, s, at(3, 10, 12))), kept);
    }

    void grouping_data()
    {
        QTest::addColumn<QList<CalendarEvent>>("events");
        QTest::addColumn<Days>("days");
        const QDate d10(2026, 3, 10), d11(2026, 3, 11), d12(2026, 3, 12), d13(2026, 3, 13);
        // Crossing midnight is not enough to list an event twice: these four hours stay with the
        // evening they began in.
        QTest::newRow("22:00 to 02:00: its first day only") << QList<CalendarEvent>{rulesEvent("night", at(3, 10, 22), at(3, 11, 2))}
                                                            << Days{{d10, {"night"}}};
        QTest::newRow("10:00 to 10:00 two days later: three days")
            << QList<CalendarEvent>{rulesEvent("long", at(3, 10, 10), at(3, 12, 10))} << Days{{d10, {"long"}}, {d11, {"long"}}, {d12, {"long"}}};
        // The end instant counts as part of the event, so an end at exactly 00:00 on the 12th
        // still lists it there.
        QTest::newRow("ending at midnight: listed on that day too")
            << QList<CalendarEvent>{rulesEvent("to midnight", at(3, 10, 0), at(3, 12, 0))}
            << Days{{d10, {"to midnight"}}, {d11, {"to midnight"}}, {d12, {"to midnight"}}};
        // "b" comes before "a" in the input and is moved behind it, but "b" and "c" both start at
        // 12:00 and keep their input order, so the sort has to be stable.
        QTest::newRow("sorted by start, equal starts in order")
            << QList<CalendarEvent>{rulesEvent("b", at(3, 10, 12), at(3, 10, 13)), rulesEvent("a", at(3, 10, 9), at(3, 10, 10)),
                                    rulesEvent("c", at(3, 10, 12), at(3, 10, 14))}
            << Days{{d10, {"a", "b", "c"}}};
        // Days are added no further than the window, here the 13th. Walking to the real end would
        // create about 2.9 million entries.
        QTest::newRow("ending in 9999: kept inside the window")
            << QList<CalendarEvent>{rulesEvent("forever", at(3, 12, 9), QDateTime(QDate(9999, 12, 31), QTime(10, 0)))}
            << Days{{d12, {"forever"}}, {d13, {"forever"}}};
        // The nine days before the window are left out, and the event is still found on the 10th,
        // its last day.
        QTest::newRow("started before the window")
            << QList<CalendarEvent>{allDay("trip", QDate(2026, 3, 1), QDate(2026, 3, 10))} << Days{{d10, {"trip"}}};
        QTest::newRow("spring-forward day") << QList<CalendarEvent>{rulesEvent("dst", at(3, 29, 1), at(3, 29, 4))}
                                            << Days{{QDate(2026, 3, 29), {"dst"}}};
    }
    void grouping()
    {
        QFETCH(QList<CalendarEvent>, events);
        QFETCH(Days, days);
        // The window of the 10th to the 13th, or of the DST day.
        const bool dst = events.first().start.date() == QDate(2026, 3, 29);
        // The window's end is exclusive, so the start of the 14th makes the 13th the last day that
        // can receive events.
        const DayWindow window = dst ? dayWindow(at(3, 29, 12), 0, 0) : DayWindow{QDate(2026, 3, 10).startOfDay(), QDate(2026, 3, 14).startOfDay()};
        const EventsByDay grouped = groupAndSortEventsByDate(events, window);
        Days got;
        for (auto it = grouped.begin(); it != grouped.end(); ++it) {
            // Keys must be the true first instant of their local day, so a lookup with
            // startOfDay() finds them even where that is not 00:00.
            QCOMPARE(it.key(), it.key().toLocalTime().date().startOfDay());
            got[it.key().toLocalTime().date()] = uids(it.value());
        }
        QCOMPARE(got, days);
    }

    // Decides whether a fetched list counts as changed. The identifier, calendar, modification
    // time and number of events matter; a different title by itself does not.
    void publishComparison()
    {
        const auto a = rulesEvent("a", at(3, 10, 9), at(3, 10, 10));
        auto retitled = a;
        retitled.title = "other";
        QVERIFY(isSameEventList({a}, {retitled})); // the title is not compared
        auto edited = a;
        edited.lastModified = at(3, 9, 9);
        QVERIFY(!isSameEventList({a}, {edited}));
        auto moved = a;
        moved.calendarIdentifier = "home";
        QVERIFY(!isSameEventList({a}, {moved}));
        // A missing identifier is different from a present one, even when everything else is
        // equal.
        auto noUid = a;
        noUid.eventIdentifier.reset();
        QVERIFY(!isSameEventList({a}, {noUid}));
        QVERIFY(!isSameEventList({a}, {a, a}));
    }

    void hostileSettingsAreClamped_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("clamped");
        QTest::newRow("negative") << -3.0 << 1.0;
        QTest::newRow("zero") << 0.0 << 1.0;
        // Comparisons with NaN are false, so a plain minimum and maximum check could let it
        // through. It has to end up at the lower bound like the other unusable values.
        QTest::newRow("NaN") << qQNaN() << 1.0;
        QTest::newRow("huge") << 1e300 << 86400.0;
        QTest::newRow("ordinary") << 30.0 << 30.0;
    }
    void hostileSettingsAreClamped()
    {
        QFETCH(double, interval);
        QFETCH(double, clamped);
        QCOMPARE(clampedPeriodicInterval(interval), clamped);
        QCOMPARE(clampedPreEventWindow(-5), qint64(0));
        // 1440 minutes is one day, the longest lead allowed. These three checks do not depend on
        // the row and simply repeat with each one.
        QCOMPARE(clampedPreEventWindow(std::numeric_limits<qint64>::max()), qint64(1440));
        QCOMPARE(clampedDayCount(std::numeric_limits<qint64>::min()), qint64(0));
    }

    void nextMidnight()
    {
        // One minute before midnight must give exactly 60, without rounding up to a later day.
        QCOMPARE(secondsToNextLocalMidnight(at(3, 10, 23, 59)), 60.0);
        // The spring-forward night still ends at the next local midnight.
        QCOMPARE(at(3, 28, 23).addSecs(qint64(secondsToNextLocalMidnight(at(3, 28, 23)))), QDate(2026, 3, 29).startOfDay());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestCalendarRules)
#include "test_calendar_rules.moc"

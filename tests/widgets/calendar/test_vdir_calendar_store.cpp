/*
 * Writes iCalendar files into temporary folders and checks what VdirIndex makes of them: event
 * times, recurrences, calendars, removal and creation, and how it copes with oversized, malformed
 * or endless input. The index tests write files, call scan() and then query events() over one
 * fixed window of fifteen days. The last test puts VdirCalendarStore and CalendarManager on top,
 * where changes in the folder must arrive by themselves as signals while a fake scheduler supplies
 * the time.
 */
#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/linux/vdir_calendar_store.h"
#include "platform/linux/vdir_index.h"
#include "platform/user_defaults.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/calendar/calendar_rules.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <set>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvik;
using namespace tarvik::linux_platform;
using namespace tarvik::testing;

namespace {

// `body` goes straight before END:VEVENT, so each property in it has to end with CRLF, the last
// one too.
QByteArray vevent(const QByteArray& body)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n" + body
        + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The times are pasted in as given: with a trailing Z they are UTC, without one they are floating
// and read as local time.
QByteArray timed(const QByteArray& uid, const QByteArray& title, const QByteArray& start, const QByteArray& end)
{
    return vevent("UID:" + uid + "\r\nSUMMARY:" + title + "\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\n");
}

// Missing parent folders are made first, so a path may name a calendar that does not exist yet. An
// existing file is truncated and rewritten under its own name, which folderChangesReachTheModel()
// needs for its change of title in place.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// The window covers fifteen whole local days, 3 to 17 March. The counts of 15 and 15 * 288 in the
// tables below follow from it, so moving either end changes them.
const QDateTime kFrom(QDate(2026, 3, 3), QTime(0, 0));
const QDateTime kTo(QDate(2026, 3, 18), QTime(0, 0));

// The folder below the root is the calendar, and a plain name such as "work" is also the
// identifier that events() is asked for. Names with other characters are escaped, as collections()
// shows.
QList<CalendarEvent> readOne(const QString& root, const QByteArray& text, const QString& calendar = "work")
{
    write(root + "/" + calendar + "/item.ics", text);
    VdirIndex index({QFile::encodeName(root).toStdString()});
    index.scan();
    return index.events(kFrom, kTo, {calendar});
}

} // namespace

class TestVdirCalendarStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // How iCalendar text becomes events, all-day ends included.
    void mapping_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("starts"); // local "yyyy-MM-dd HH:mm:ss"
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<bool>("multiDay");
        // DTEND of an all-day event is exclusive: an end of 11 March makes 10 March the last day,
        // and the event stops one second before midnight so that it does not touch the next day.
        QTest::newRow("all-day, one day")
            << vevent("UID:a\r\nDTSTART;VALUE=DATE:20260310\r\nDTEND;VALUE=DATE:20260311\r\n")
            << QStringList{"2026-03-10 00:00:00"} << QStringList{"2026-03-10 23:59:59"} << false;
        QTest::newRow("all-day, two days")
            << vevent("UID:a\r\nDTSTART;VALUE=DATE:20260310\r\nDTEND;VALUE=DATE:20260312\r\n")
            << QStringList{"2026-03-10 00:00:00"} << QStringList{"2026-03-11 23:59:59"} << true;
        QTest::newRow("all-day, no end: one day")
            << vevent("UID:a\r\nDTSTART;VALUE=DATE:20260310\r\n") << QStringList{"2026-03-10 00:00:00"}
            << QStringList{"2026-03-10 23:59:59"} << false;
        // Crossing midnight does not make an event multi-day: two hours across it do not count,
        // the full 24 hours of the next row do.
        QTest::newRow("23:00 to 01:00") << vevent("UID:a\r\nDTSTART:20260310T230000\r\nDTEND:20260311T010000\r\n")
                                        << QStringList{"2026-03-10 23:00:00"} << QStringList{"2026-03-11 01:00:00"} << false;
        QTest::newRow("exactly 24 h") << vevent("UID:a\r\nDTSTART:20260310T090000\r\nDTEND:20260311T090000\r\n")
                                      << QStringList{"2026-03-10 09:00:00"} << QStringList{"2026-03-11 09:00:00"} << true;
        QTest::newRow("duration") << vevent("UID:a\r\nDTSTART:20260310T090000\r\nDURATION:PT90M\r\n")
                                  << QStringList{"2026-03-10 09:00:00"} << QStringList{"2026-03-10 10:30:00"} << false;
        QTest::newRow("no end: ends as it starts") << vevent("UID:a\r\nDTSTART:20260310T090000\r\n")
                                                   << QStringList{"2026-03-10 09:00:00"} << QStringList{"2026-03-10 09:00:00"} << false;
        QTest::newRow("end before start: the start")
            << vevent("UID:a\r\nDTSTART:20260310T090000\r\nDTEND:20260310T080000\r\n") << QStringList{"2026-03-10 09:00:00"}
            << QStringList{"2026-03-10 09:00:00"} << false;
        // When the zone cannot be resolved the clock time is kept as local time, so 09:00 in the
        // file is 09:00 here and the event is not lost.
        QTest::newRow("unknown zone: floating")
            << vevent("UID:a\r\nDTSTART;TZID=Mars/Olympus:20260310T090000\r\nDTEND;TZID=Mars/Olympus:20260310T100000\r\n")
            << QStringList{"2026-03-10 09:00:00"} << QStringList{"2026-03-10 10:00:00"} << false;
        // COUNT=3 gives 3, 10 and 17 March at 10:00. EXDATE takes out the 10th, which still uses
        // up one of the three. The second VEVENT, tied to the 17th by its RECURRENCE-ID, moves
        // that instance to the 16th at 15:00, so two events remain.
        QTest::newRow("weekly, one excluded, one moved")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:w\r\nDTSTART:20260303T100000\r\nDTEND:20260303T110000\r\n"
                "RRULE:FREQ=WEEKLY;COUNT=3\r\nEXDATE:20260310T100000\r\nEND:VEVENT\r\n"
                "BEGIN:VEVENT\r\nUID:w\r\nRECURRENCE-ID:20260317T100000\r\nDTSTART:20260316T150000\r\nDTEND:20260316T160000\r\n"
                "END:VEVENT\r\nEND:VCALENDAR\r\n")
            << QStringList{"2026-03-03 10:00:00", "2026-03-16 15:00:00"} << QStringList{"2026-03-03 11:00:00", "2026-03-16 16:00:00"}
            << false;
    }
    void mapping()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, starts);
        QFETCH(QStringList, ends);
        QFETCH(bool, multiDay);
        QTemporaryDir root;
        auto events = readOne(root.path(), text);
        // The expected lists run in order of start; sorting keeps the test independent of the
        // order in which events() returns.
        std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        QStringList gotStarts, gotEnds;
        for (const auto& e : events) {
            gotStarts << e.start.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
            gotEnds << e.end.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
        }
        QCOMPARE(gotStarts, starts);
        QCOMPARE(gotEnds, ends);
        // A wrong or empty result has already ended the test at the comparisons above, so first()
        // has an event to return.
        QCOMPARE(isMultiDay(events.first()), multiDay);
    }

    // Each hostile file is skipped or bounded; the good file beside it is unaffected.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");      // events of the hostile file in the window
        QTest::addColumn<int>("titleChars"); // -1: not checked
        // One ordinary hour on 10 March, inside the window, so a readable file built on it has an
        // event to show.
        const QByteArray in = "DTSTART:20260310T090000\r\nDTEND:20260310T100000\r\n";
        QTest::newRow("malformed") << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:nonsense\r\n") << 0 << -1;
        // The description alone is 5 MiB, and the whole file is dropped, not just that property.
        // The next row, with a summary of 1 MiB, is still read and only has its title cut to 4096
        // characters, so the cap lies between the two.
        QTest::newRow("over the size cap") << vevent("UID:h\r\n" + in + "DESCRIPTION:" + QByteArray(5 * 1024 * 1024, 'x') + "\r\n")
                                           << 0 << -1;
        QTest::newRow("1 MB summary") << vevent("UID:h\r\n" + in + "SUMMARY:" + QByteArray(1024 * 1024, 's') + "\r\n") << 1 << 4096;
        // The explicit length of 17 carries the NUL into the array; without it the literal would
        // end after the a. The value is seven bytes (a, NUL, b, two invalid ones, a space, c) and
        // seven characters are expected, so the title does not stop at the NUL.
        QTest::newRow("NUL and bad UTF-8") << vevent("UID:h\r\n" + in + QByteArray("SUMMARY:a\0b\xff\xfe c\r\n", 17)) << 1 << 7;
        QTest::newRow("rule without end") << vevent("UID:h\r\nDTSTART:20200101T090000\r\nDTEND:20200101T100000\r\nRRULE:FREQ=DAILY\r\n")
                                          << 15 << -1;
        QTest::newRow("huge count") << vevent("UID:h\r\nDTSTART:20260301T090000\r\nDTEND:20260301T100000\r\nRRULE:FREQ=DAILY;COUNT=1000000000\r\n")
                                    << 15 << -1;
        // A day holds 86,400 of these instances and 288 of them are kept, which makes 4,320 over
        // the fifteen days.
        QTest::newRow("secondly") << vevent("UID:h\r\nDTSTART:20260101T090000\r\nDTEND:20260101T090001\r\nRRULE:FREQ=SECONDLY\r\n")
                                  << 15 * 288 << -1; // cut day by day
        // 30 February never comes and the start in 2020 lies outside the window, so nothing shows.
        // The two rows that follow start inside the window, which is why they count 1.
        QTest::newRow("impossible month day")
            << vevent("UID:h\r\nDTSTART:20200101T090000\r\nDTEND:20200101T100000\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\n") << 0 << -1;
        // Rules libical would look through minute by minute, or hour by hour, until the
        // year 2582: the series shows its first instance only.
        QTest::newRow("minutely on a day that never comes")
            << vevent("UID:h\r\n" + in + "RRULE:FREQ=MINUTELY;BYMONTH=2;BYMONTHDAY=30\r\n") << 1 << -1;
        // Steps of two hours from 09:00 land on odd hours only, so hour 4 is never met.
        QTest::newRow("every other hour at an hour it never reaches")
            << vevent("UID:h\r\n" + in + "RRULE:FREQ=HOURLY;INTERVAL=2;BYHOUR=4\r\n") << 1 << -1;
        QTest::newRow("to-dos only")
            << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:t\r\nDTSTART:20260310T090000\r\n"
                          "SUMMARY:Task\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
            << 0 << -1;
        QTest::newRow("ends in 9999") << vevent("UID:h\r\nDTSTART:20260310T090000\r\nDTEND:99991231T100000\r\n") << 1 << -1;
        QTest::newRow("path-like UID") << vevent("UID:../../etc/passwd?x#y\r\n" + in) << 1 << -1;
    }
    void hostileFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        QFETCH(int, titleChars);
        QTemporaryDir root;
        write(root.path() + "/work/good.ics", timed("good", "Good", "20260311T090000Z", "20260311T100000Z"));
        write(root.path() + "/work/hostile.ics", text);
        VdirIndex index({QFile::encodeName(root.path()).toStdString()});
        index.scan();
        for (int pass = 0; pass < 2; ++pass) { // the second query runs on the remembered index
            const auto events = index.events(kFrom, kTo, {"work"});
            int good = 0, hostile = 0;
            // Whatever is not the good event counts as hostile, so a good event that was hidden or
            // doubled by its neighbour fails the first comparison below.
            for (const auto& e : events) {
                (e.eventIdentifier == QStringLiteral("good") ? good : hostile)++;
                if (e.eventIdentifier != QStringLiteral("good") && titleChars >= 0)
                    QCOMPARE(e.title.size(), titleChars);
            }
            QCOMPARE(good, 1);
            QCOMPARE(hostile, count);
        }
        // The UID serves to look up the event's file and not to build a path: hostile.ics goes,
        // and good.ics beside it stays. An empty result from remove() means success.
        if (QTest::currentDataTag() == QByteArray("path-like UID")) {
            QVERIFY(index.remove("../../etc/passwd?x#y", EventSpan::futureEvents) == std::nullopt);
            QVERIFY(!QFile::exists(root.path() + "/work/hostile.ics"));
            QVERIFY(QFile::exists(root.path() + "/work/good.ics"));
        }
    }

    // A rule with more occurrences than a day shows is cut day by day, counted from the
    // window's start: every day keeps occurrences on the rule's own grid, a count is
    // honoured, and the cut is logged.
    void frequentRulesReachEveryDayOfTheWindow_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::addColumn<int>("stepSecs");
        QTest::addColumn<QDateTime>("last"); // local; invalid: none in the window
        QTest::addColumn<int>("count");      // -1: not checked
        QTest::addColumn<bool>("cut");
        const QDateTime lastDay(QDate(2026, 3, 17), QTime(0, 0));
        // A day has 1440 / 5 = 288 instances, which just fits, so nothing is cut. Counted from
        // 09:03 the minutes end in 3 or 8, and the last instance on 17 March is at 23:58.
        QTest::newRow("every 5 minutes since a month") << QByteArray("FREQ=MINUTELY;INTERVAL=5") << 300
                                                       << QDateTime(QDate(2026, 3, 17), QTime(23, 58)) << 15 * 288 << false;
        // 1440 is not a multiple of 7, so the number per day varies and is not checked. 23:56 on
        // 17 March is 64,253 minutes after the start, exactly 9,179 steps.
        QTest::newRow("every 7 minutes") << QByteArray("FREQ=MINUTELY;INTERVAL=7") << 420
                                         << QDateTime(QDate(2026, 3, 17), QTime(23, 56)) << -1 << false;
        // Fifty million seconds are about 578 days, so the count runs out long after the window
        // and only the limit per day takes effect.
        QTest::newRow("every second, huge count") << QByteArray("FREQ=SECONDLY;COUNT=50000000") << 1 << lastDay << 15 * 288
                                                  << true;
        // The 12,000th instance comes 11,999 * 5 = 59,995 minutes after 1 February 09:03, on 15
        // March at 00:58. The days from 3 to 14 March have 288 each, and the last one has 12, from
        // 00:03 to 00:58. Instances before the window use up the count too.
        QTest::newRow("count ends inside the window") << QByteArray("FREQ=MINUTELY;INTERVAL=5;COUNT=12000") << 300
                                                      << QDateTime(QDate(2026, 3, 15), QTime(0, 58)) << 12 * 288 + 12 << false;
        // The ten instances are over at 09:12 on 1 February.
        QTest::newRow("count ended before the window") << QByteArray("FREQ=MINUTELY;COUNT=10") << 60 << QDateTime() << 0 << false;
        QTest::newRow("every minute by hour") << QByteArray("FREQ=MINUTELY;BYHOUR=9,10") << 60 << lastDay << 15 * 120 << false;
    }
    void frequentRulesReachEveryDayOfTheWindow()
    {
        QFETCH(QByteArray, rule);
        QFETCH(int, stepSecs);
        QFETCH(QDateTime, last);
        QFETCH(int, count);
        QFETCH(bool, cut);
        const QDateTime dtstart(QDate(2026, 2, 1), QTime(9, 3));
        // ignoreMessage() also fails the test when the message does not come, so this is the check
        // that the cut is logged. It has to be set up before readOne() reads the file.
        if (cut)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^The rule of “Ping” .* more than")));
        QTemporaryDir root;
        const auto events = readOne(root.path(), vevent("UID:p\r\nSUMMARY:Ping\r\nDTSTART:20260201T090300\r\nRRULE:" + rule + "\r\n"));
        std::set<QDate> days;
        QDateTime latest;
        for (const auto& e : events) {
            // The distance is taken from DTSTART and not from the window. Counting afresh from
            // 00:00 on 3 March would fail here, since that is 42,657 minutes after the start, a
            // multiple of neither 5 nor 7.
            QCOMPARE(dtstart.secsTo(e.start.toLocalTime()) % stepSecs, 0);
            days.insert(e.start.toLocalTime().date());
            latest = std::max(latest, e.start.toLocalTime());
        }
        if (count >= 0)
            QCOMPARE(int(events.size()), count);
        if (!last.isValid()) {
            QVERIFY(events.isEmpty());
            return;
        }
        // Midnight in `last` stands for the date alone: those rows fix the last day but not the
        // time of its last instance.
        if (last.time() == QTime(0, 0))
            QCOMPARE(latest.date(), last.date());
        else
            QCOMPARE(latest, last);
        for (QDate d = kFrom.date(); d <= last.date(); d = d.addDays(1))
            QVERIFY2(days.count(d), qPrintable(d.toString(Qt::ISODate)));
    }

    // Folders reached twice through symlinks publish their events once, also when the
    // alias is made while the store runs.
    void aliasedFoldersArePublishedOnce()
    {
        QTemporaryDir root;
        write(root.path() + "/personal/a.ics", timed("a", "A", "20260311T090000Z", "20260311T100000Z"));
        // The link points back at its own folder, so a scan that simply followed it would meet
        // a.ics again under personal/self, personal/self/self and so on.
        QCOMPARE(::symlink(".", QFile::encodeName(root.path() + "/personal/self").constData()), 0);
        VdirIndex index({QFile::encodeName(root.path()).toStdString()});
        // Asks for the events of all the calendars listed, so a folder taken twice would show both
        // as an extra identifier and as an extra event.
        const auto published = [&] {
            QStringList ids;
            for (const auto& c : index.calendars())
                ids << c.identifier;
            return std::make_pair(ids, index.events(kFrom, kTo, ids).size());
        };
        index.scan();
        QCOMPARE(published(), std::make_pair(QStringList{"personal"}, qsizetype(1)));
        // An alias sorted before the folder it names does not take its place.
        QCOMPARE(::symlink("personal", QFile::encodeName(root.path() + "/office").constData()), 0);
        index.scan();
        QCOMPARE(published(), std::make_pair(QStringList{"personal"}, qsizetype(1)));
    }

    void specialFilesAreSkippedWithoutBlocking()
    {
        QTemporaryDir root;
        write(root.path() + "/work/good.ics", timed("good", "Good", "20260311T090000Z", "20260311T100000Z"));
        // Opening a pipe for reading normally blocks until a writer appears, and none does here: a
        // scan that tried it would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(root.path() + "/work/pipe.ics").constData(), 0600), 0);
        QVERIFY(QFile::link(root.path() + "/work/gone-file", root.path() + "/work/dangling.ics"));
        VdirIndex index({QFile::encodeName(root.path()).toStdString()});
        index.scan();
        QCOMPARE(index.events(kFrom, kTo, {"work"}).size(), 1);
    }

    void collections()
    {
        QTemporaryDir root;
        write(root.path() + "/personal/a.ics", timed("a", "A", "20260311T090000Z", "20260311T100000Z"));
        write(root.path() + "/personal/displayname", "Personal life\n");
        write(root.path() + "/personal/color", "#12ab34\n");
        write(root.path() + "/acct/Team Ä/b.ics", timed("b", "B", "20260311T090000Z", "20260311T100000Z"));
        // Not a colour in the #12ab34 form, so the calendar is expected with an empty colour and
        // not with this text.
        write(root.path() + "/acct/Team Ä/color", "red");
        // A folder without an .ics file is not a calendar and is missing from the expected list.
        write(root.path() + "/empty/readme.txt", "no calendar here");
        // The first root does not exist; one readable root is enough for full access.
        VdirIndex index({QFile::encodeName(root.path() + "/missing").toStdString(), QFile::encodeName(root.path()).toStdString()});
        index.scan();
        QCOMPARE(index.access(), CalendarAccess::fullAccess);
        // The identifier is the path below the root, percent-encoded as UTF-8 with the slash kept:
        // Ä is the bytes C3 84. The title comes from displayname without its line end, or else
        // from the folder's name.
        const QList<CalendarInfo> expected{{"acct/Team%20%C3%84", "Team Ä", ""}, {"personal", "Personal life", "#12ab34"}};
        QCOMPARE(index.calendars(), expected);
        const auto events = index.events(kFrom, kTo, {"acct/Team%20%C3%84"});
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().calendarIdentifier, QStringLiteral("acct/Team%20%C3%84"));

        VdirIndex none({QFile::encodeName(root.path() + "/missing").toStdString()});
        none.scan();
        QCOMPARE(none.access(), CalendarAccess::notDetermined);
        QVERIFY(!QDir(root.path() + "/missing").exists());
    }

    void removingOneOccurrenceOfASeriesFails()
    {
        QTemporaryDir root;
        write(root.path() + "/work/s.ics",
              vevent("UID:s\r\nDTSTART:20260303T100000\r\nDTEND:20260303T110000\r\nRRULE:FREQ=WEEKLY\r\n"));
        VdirIndex index({QFile::encodeName(root.path()).toStdString()});
        index.scan();
        // A returned value means failure. One instance of a series cannot be removed alone, and
        // the file has to be left in place; futureEvents below deletes it.
        QVERIFY(index.remove("s", EventSpan::thisEvent).has_value());
        QVERIFY(QFile::exists(root.path() + "/work/s.ics"));
        QVERIFY(index.remove("nope", EventSpan::futureEvents).has_value());
        QVERIFY(!index.remove("s", EventSpan::futureEvents).has_value());
        QVERIFY(!QFile::exists(root.path() + "/work/s.ics"));

        // The work folder is empty by now but still there, so it can take a new event, which must
        // read back after a scan with the same title and local start.
        QVERIFY(!index.create({"Lunch", QDateTime(QDate(2026, 3, 12), QTime(12, 0)), QDateTime(QDate(2026, 3, 12), QTime(13, 0)),
                               "work", false}).has_value());
        index.scan();
        const auto events = index.events(kFrom, kTo, {"work"});
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().title, QStringLiteral("Lunch"));
        QCOMPARE(events.first().start, QDateTime(QDate(2026, 3, 12), QTime(12, 0)));
    }

    // Files written, renamed in, rewritten in place and deleted reach the model.
    void folderChangesReachTheModel()
    {
        QTemporaryDir base;
        const QString root = base.path() + "/calendars";
        FakeScheduler scheduler;
        // Noon on 10 March puts the events of 11 and 12 March just ahead, whatever day the test
        // runs on.
        scheduler.setWallOrigin(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        UserDefaults defaults;
        ActiveLiveActivitiesManager activities;
        VdirCalendarStore store({root});
        // Declared after the objects it is built from, so it is destroyed before them.
        CalendarManager manager(store, scheduler, defaults, activities);
        QSignalSpy changed(&store, &CalendarStore::changed);
        QSignalSpy published(&manager, &CalendarManager::eventsChanged);
        QVERIFY(changed.wait(5000)); // the first scan, with no folder yet
        QCOMPARE(store.authorizationStatus(), CalendarAccess::notDetermined);

        // The order matters: first the store reports the change in real time, then the fake clock
        // moves half a second so that the manager's delayed reload falls due, then the manager
        // publishes. wait() counts only signals that arrive after it is called.
        auto settle = [&] {
            QVERIFY(changed.wait(5000));
            scheduler.advance(0.5);
            QVERIFY(published.wait(5000));
        };
        auto titles = [&] {
            QStringList out;
            for (const auto& e : manager.events())
                out << e.title;
            out.sort();
            return out;
        };

        // The root appears later: the store was watching its parent.
        write(root + "/work/one.ics", timed("one", "One", "20260311T090000Z", "20260311T100000Z"));
        settle();
        QCOMPARE(titles(), QStringList{"One"});
        QCOMPARE(manager.authorizationStatus(), CalendarAccess::fullAccess);

        // Written outside the calendars folder and then moved in, the file appears there complete,
        // by a rename and without a write.
        write(base.path() + "/two.tmp", timed("two", "Two", "20260312T090000Z", "20260312T100000Z"));
        QVERIFY(QFile::rename(base.path() + "/two.tmp", root + "/work/two.ics"));
        settle();
        QCOMPARE(titles(), (QStringList{"One", "Two"}));

        // Same size, same second: only the close-after-write event tells.
        write(root + "/work/one.ics", timed("one", "Uno", "20260311T090000Z", "20260311T100000Z"));
        settle();
        QCOMPARE(titles(), (QStringList{"Two", "Uno"}));

        QVERIFY(QFile::remove(root + "/work/two.ics"));
        settle();
        QCOMPARE(titles(), QStringList{"Uno"});
    }
};

TARVIK_TEST_GUILESS_MAIN(TestVdirCalendarStore)
#include "test_vdir_calendar_store.moc"

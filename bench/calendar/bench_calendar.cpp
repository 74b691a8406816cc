// The calendar's reading, querying and publishing costs on a generated vdir tree.
#include "live-activities/active_live_activities_manager.h"
#include "platform/linux/vdir_index.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"
#include "widgets/calendar/calendar_labels.h"
#include "widgets/calendar/calendar_manager.h"
#include "widgets/calendar/calendar_rules.h"
#include "widgets/calendar/calendar_strip_controller.h"
#include "widgets/calendar/meeting_link.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tarvik;
using namespace tarvik::linux_platform;

namespace {

// March has 31 days, which the day arithmetic in eventText relies on. kFrom and kTo are local
// midnights of March 1 and April 1, so the window ends where the next month begins.
const QDate kMonthStart(2026, 3, 1);
const QDateTime kFrom = kMonthStart.startOfDay();
const QDateTime kTo = kMonthStart.addMonths(1).startOfDay();
const QStringList kCalendars{"c0", "c1", "c2", "c3", "c4"};

// The text depends on i alone, so a rerun writes the same tree. For i = 25 the day is March 26,
// the hour is 8 + 5 = 13, the event lasts from 13:00 to 13:30, and it recurs weekly.
QByteArray eventText(int i)
{
    const QDate day = kMonthStart.addDays(i % 31);
    const QByteArray date = day.toString("yyyyMMdd").toLatin1();
    QByteArray body = "UID:ev-" + QByteArray::number(i) + "\r\nSUMMARY:Event " + QByteArray::number(i)
        + "\r\nLAST-MODIFIED:20260101T000000Z\r\n";
    // Every tenth event lasts the whole day. An iCalendar DTEND is exclusive, so the following day
    // as the end gives a length of one day.
    if (i % 10 == 0) {
        body += "DTSTART;VALUE=DATE:" + date + "\r\nDTEND;VALUE=DATE:" + day.addDays(1).toString("yyyyMMdd").toLatin1() + "\r\n";
    } else {
        // Multiples of ten took the other branch, so the hour runs from 9 to 17. The padding turns
        // 9 into "09", as the fixed-width time form needs two digits.
        const QByteArray hour = QByteArray::number(8 + i % 10).rightJustified(2, '0');
        body += "DTSTART;TZID=Europe/Berlin:" + date + "T" + hour + "0000\r\nDTEND;TZID=Europe/Berlin:" + date + "T" + hour
            + "3000\r\n";
    }
    if (i % 25 == 0) // 200 of 5,000 recur
        body += "RRULE:FREQ=WEEKLY\r\n";
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\n" + body + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

void writeFile(const QString& path, const QByteArray& data)
{
    // The file closes when f leaves scope, so the bytes are flushed before the caller goes on to
    // scan them.
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
}

// 5 collections of 1,000 files.
struct Tree {
    // Deletes the generated files when the Tree is destroyed, so the Tree has to outlive each
    // index that reads from it.
    QTemporaryDir dir;
    Tree()
    {
        for (int i = 0; i < 5000; ++i) {
            // The remainder picks the collection, so event 3 lands in c3/3.ics. oneChangedFile
            // spells out that path and must follow a change to this layout; kCalendars lists the
            // same five names.
            const QString col = dir.filePath(QStringLiteral("c%1").arg(i % 5));
            QDir().mkpath(col);
            writeFile(col + QStringLiteral("/%1.ics").arg(i), eventText(i));
        }
    }
    // The one root is the parent of the collection directories, not the collections themselves.
    std::vector<std::string> roots() const { return {QFile::encodeName(dir.path()).toStdString()}; }
};

Tree& tree()
{
    // Built on the first call and then shared by the benchmarks that read it. A rewrite by
    // oneChangedFile therefore stays on disk for those that run later; it alters only the summary
    // of event 3.
    static Tree t;
    return t;
}

// Sorts the caller's samples in place, then reads the one at 95 % of the count: index 95 of 100
// samples, index 0 of a single one. The clamp keeps the index on the last element at most.
void setP95(benchmark::State& state, std::vector<double>& ms)
{
    // Without samples, size() - 1 would wrap around to a huge unsigned index.
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.95))];
}

void coldScan5000(benchmark::State& state)
{
    // Writes the files before the clock starts; otherwise the first iteration would pay for
    // creating 5,000 of them.
    tree();
    for (auto _ : state) {
        // A new index each round keeps the scan cold as far as the index's own state goes. Its
        // construction and destruction count towards the time too.
        VdirIndex index(tree().roots());
        index.scan();
        benchmark::DoNotOptimize(index.fileCount());
    }
}
BENCHMARK(coldScan5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void monthQueryWarm(benchmark::State& state)
{
    VdirIndex index(tree().roots());
    // Scanning ahead of the loop leaves only the month query to be timed.
    index.scan();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto events = index.events(kFrom, kTo, kCalendars);
        // The library reports a mean, so each duration is kept for the percentile. It is read
        // before the returned list is destroyed, which leaves that cost out of p95 but not out of
        // the library's own time.
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(events);
    }
    setP95(state, ms);
}
BENCHMARK(monthQueryWarm)->Unit(benchmark::kMillisecond);

// One file rewritten: the rescan that notices it plus the month query that republishes.
void oneChangedFile(benchmark::State& state)
{
    VdirIndex index(tree().roots());
    index.scan();
    const QString path = tree().dir.filePath("c3/3.ics");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The growing number makes the content differ in each round. The replacement starts from a
        // freshly generated text, so the suffixes don't pile up: "v1", then "v2", and so on.
        writeFile(path, eventText(3).replace("SUMMARY:Event 3", "SUMMARY:Event 3 v" + QByteArray::number(++n)));
        // Marked after the write and before the scan, with the path encoded the same way as the
        // root. Both this and the write stay outside the measured time.
        index.markDirty(QFile::encodeName(path).toStdString());
        state.ResumeTiming();
        index.scan();
        auto events = index.events(kFrom, kTo, kCalendars);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(oneChangedFile)->Unit(benchmark::kMillisecond);

// Twenty hostile rules: every reload after the first.
void hostileRulesReload(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("h"));
    // These either never match, since February has no 30th, or have a vast number of occurrences.
    // Counted by seconds from January 1, 2020, about 194 million of them precede the March 2026
    // window. Each rule is used by four of the twenty files.
    const char* rules[] = {"FREQ=SECONDLY", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=31;BYDAY=MO",
                           "FREQ=MINUTELY;COUNT=1000000000", "FREQ=DAILY;COUNT=1000000000"};
    for (int i = 0; i < 20; ++i)
        writeFile(dir.filePath(QStringLiteral("h/%1.ics").arg(i)),
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:h" + QByteArray::number(i)
                      + "\r\nDTSTART:20200101T090000Z\r\nDTEND:20200101T090001Z\r\nRRULE:" + rules[i % 5]
                      + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    VdirIndex index({QFile::encodeName(dir.path()).toStdString()});
    index.scan();
    // Pays for the first expansion outside the loop; the result itself is not needed.
    index.events(kFrom, kTo, {"h"});
    for (auto _ : state) {
        auto events = index.events(kFrom, kTo, {"h"});
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(hostileRulesReload)->Unit(benchmark::kMillisecond);

// What the GUI thread does when 1,200 new events arrive: filter, compare, store (arming
// the live-activity timers) and regroup.
class NullStore final : public CalendarStore {
public:
    CalendarAccess authorizationStatus() const override { return CalendarAccess::fullAccess; }
    void requestAccess(QObject*, std::function<void(bool)> answer) override { answer(true); }
    QList<CalendarInfo> calendars() const override { return {{"c0", "C0", "#ff9500"}}; }
    // Answers at once with what the bench put in.
    void events(const QDateTime&, const QDateTime&, const QStringList&, QObject*,
                std::function<void(QList<CalendarEvent>)> answer) override
    {
        // Runs before events() returns, and ignores the requested range and calendars, so whatever
        // is in `all` must already suit the caller.
        answer(all);
    }
    QList<CalendarEvent> all;
    void reset() override {}
    void createEvent(const NewCalendarEvent&, EventSpan, QObject*, std::function<void(std::optional<QString>)>) override {}
    void removeEvent(const QString&, EventSpan, QObject*, std::function<void(std::optional<QString>)>) override {}
};

void publish1200(benchmark::State& state)
{
    VdirIndex index(tree().roots());
    index.scan();
    // Takes at most 1,200; the "events" counter shows how many there really were.
    QList<CalendarEvent> fetched = index.events(kFrom, kTo, kCalendars).mid(0, 1200);
    QtScheduler scheduler;
    UserDefaults defaults;
    ActiveLiveActivitiesManager activities;
    NullStore store;
    // Declared after the objects it is given, so it is destroyed before them.
    CalendarManager manager(store, scheduler, defaults, activities);
    CalendarWidgetSettings settings;
    settings.shouldShowAllDayEvents = settings.shouldShowMultiDayEvents = settings.shouldShowTodayPastEvents = true;
    const DayWindow window{kFrom, kTo};
    // Two answers of the store that differ in one event's modification date, so that each
    // round is a real publish; each arrives whole from the store's thread.
    QList<CalendarEvent> answers[2] = {fetched, fetched};
    // Writing to one list detaches it from the shared data, so the other keeps its original date.
    // It needs at least one fetched event.
    answers[1][0].lastModified = QDateTime::fromSecsSinceEpoch(1);
    int flip = 0;
    for (auto _ : state) {
        // The first round takes answers[1], the next answers[0]. Alternating keeps the incoming
        // list different from the one stored the round before; a repeated list would be skipped by
        // the comparison below.
        const QList<CalendarEvent>& answer = answers[++flip % 2];
        auto filtered = filterEvents(answer, settings, kFrom);
        if (!isSameEventList(filtered, manager.events()))
            manager.storeEvents(filtered);
        auto grouped = groupAndSortEventsByDate(manager.events(), window);
        benchmark::DoNotOptimize(grouped);
    }
    state.counters["events"] = double(fetched.size());
}
BENCHMARK(publish1200)->Unit(benchmark::kMillisecond);

// The widget's GUI work over a model holding 1,200 events of this month: building the strip
// when it comes on screen, switching days, one swipe sample and one time label.
struct Widget {
    // Order matters here: members are destroyed in reverse, so the strip goes before the manager,
    // and the manager before the store, scheduler and defaults it was given.
    QtScheduler scheduler;
    UserDefaults defaults;
    ActiveLiveActivitiesManager activities;
    NullStore store;
    std::unique_ptr<CalendarManager> manager;
    std::unique_ptr<CalendarStripController> strip;

    Widget()
    {
        CalendarWidgetSettings settings;
        settings.shouldShowAllDayEvents = settings.shouldShowMultiDayEvents = settings.shouldShowTodayPastEvents = true;
        // Written before the manager is created, which receives the same defaults.
        calendarWidgetSettingsKey().write(settings, defaults);
        const QDateTime today = QDate::currentDate().startOfDay();
        for (int i = 0; i < 1200; ++i) {
            CalendarEvent e;
            e.eventIdentifier = QStringLiteral("ev-%1").arg(i);
            // Spreads the events over the 15 days from a week before today to a week after, 80 on
            // each, starting between 8:00 and 14:30. For i = 22 the day offset is 7 - 7 = 0 and
            // the start is 8:00 plus 22 * 10 minutes, 11:40 today.
            e.start = today.addDays(i % 15 - 7).addSecs(8 * 3600 + (i % 40) * 600);
            e.end = e.start.addSecs(1800);
            e.calendarIdentifier = "c0";
            e.calendarColor = "#ff9500";
            e.title = QStringLiteral("Event %1").arg(i);
            e.location = i % 7 == 0 ? QStringLiteral("https://acme.zoom.us/j/%1").arg(i) : QString();
            store.all << e;
        }
        manager = std::make_unique<CalendarManager>(store, scheduler, defaults, activities);
        manager->reloadEvents();
        // The regrouping runs on the next turn.
        QElapsedTimer wait;
        // Bounds the wait at five seconds, so an empty result can't hang the run.
        wait.start();
        while (manager->eventsDatesDict().isEmpty() && wait.elapsed() < 5000)
            QCoreApplication::processEvents();
        strip = std::make_unique<CalendarStripController>(
            CalendarStripController::Collaborators{manager.get(), &scheduler, {}, nullptr, {}});
        // Shown once here so that the other strip benchmarks work even when stripBuild is filtered
        // out.
        strip->appear();
    }
};

Widget& widget()
{
    // One instance serves the strip benchmarks, so the selected day carries over from one to the
    // next. It is first built inside a benchmark, when the application object that processEvents
    // needs already exists.
    static Widget w;
    return w;
}

void stripBuild(benchmark::State& state)
{
    Widget& w = widget();
    for (auto _ : state)
        w.strip->appear();
    state.counters["rows"] = w.strip->events()->count();
}
BENCHMARK(stripBuild)->Unit(benchmark::kMicrosecond);

void daySwitch(benchmark::State& state)
{
    Widget& w = widget();
    int day = 0;
    // Goes to 8 first, then 6, and so on: two clicks in a row never name the same day, so none
    // repeats the selection before it.
    for (auto _ : state)
        w.strip->clickDay(++day % 2 == 0 ? 6 : 8);
    state.counters["rows"] = w.strip->events()->count();
}
BENCHMARK(daySwitch)->Unit(benchmark::kMicrosecond);

void swipeSample(benchmark::State& state)
{
    Widget& w = widget();
    int n = 0;
    for (auto _ : state)
        w.strip->dragChanged(++n % 2 == 0 ? 10.0 : -10.0); // never far enough to step
    // Closes the drag, because the strip is shared and would otherwise enter the next benchmark in
    // the middle of one.
    w.strip->dragEnded(0);
}
BENCHMARK(swipeSample)->Unit(benchmark::kMicrosecond);

void timeLabelOfARow(benchmark::State& state)
{
    CalendarEvent e;
    e.start = QDate::currentDate().startOfDay().addSecs(9 * 3600);
    e.end = e.start.addSecs(5400);
    // Read once, so that the cost of asking the clock stays out of the loop.
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state) {
        auto label = timeLabel(e, now);
        benchmark::DoNotOptimize(label);
    }
}
BENCHMARK(timeLabelOfARow)->Unit(benchmark::kMicrosecond);

void meetingIn1MBNotes(benchmark::State& state)
{
    QString notes;
    // Fills the text with some 22,800 ordinary links. The size counts UTF-16 units, so the string
    // takes about 2 MB of memory.
    while (notes.size() < 1024 * 1024)
        notes += QStringLiteral("see https://example.com/page?id=12345&x=y and ");
    // The only meeting link comes last, so a search from the front has to pass the other links
    // first.
    notes += QStringLiteral("https://acme.webex.com/meet/jane");
    for (auto _ : state) {
        auto m = detectMeetingLink(QString(), notes);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(meetingIn1MBNotes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Removes the options it recognizes from argv, as the application object did with Qt's before
    // it.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Times the to-do list's rules, the cleaning of shortcut names and the listing of desktop entries.
 * Each benchmark builds its input ahead of the timed loop, so only the call under test is counted.
 * The two listings write .desktop files to a temporary directory and read them back through a
 * catalog; the larger one also reports how much resident memory stays behind.
 */
#include "platform/linux/desktop_entry_catalog.h"
#include "settings-model/note_models.h"
#include "widgets/todo-mirror-shortcuts/shortcuts_manager.h"
#include "widgets/todo-mirror-shortcuts/todo_rules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace tarvik;

static void BM_visibleItems1000(benchmark::State& state)
{
    // A fixed time in UTC keeps the items' ages the same on every run and machine.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    std::vector<std::unique_ptr<TodoItem>> owned;
    QList<TodoItem*> items;
    for (int i = 0; i < 1000; ++i) {
        // Item i is dated i hours before now, so the list reaches back 999 hours; item 21 is the
        // first after item 0 with both flags set. The list borrows raw pointers, which stay valid
        // as the vector grows because the items live on the heap.
        owned.push_back(std::make_unique<TodoItem>(QString::number(i), i % 3 == 0, i % 7 == 0, now.addSecs(-i * 3600)));
        items.append(owned.back().get());
    }
    const TodoListWidgetSettings prefs;
    for (auto _ : state)
        benchmark::DoNotOptimize(todo_rules::visibleItems(items, prefs, now));
}
BENCHMARK(BM_visibleItems1000)->Unit(benchmark::kMicrosecond);

static void BM_morphPose(benchmark::State& state)
{
    const QRectF button(168, 56, 32, 32), row(0, 20, 200, 30);
    double p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(todo_rules::morphPose(p, button, row));
        // The last value before the return to 0 lies just past 1, so that end is timed too.
        p = p > 1 ? 0 : p + 0.01;
    }
}
BENCHMARK(BM_morphPose);

static void BM_rowTitle1MB(benchmark::State& state)
{
    const QString title(1 << 20, u'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(todo_rules::rowTitle(title));
}
BENCHMARK(BM_rowTitle1MB)->Unit(benchmark::kMicrosecond);

static void BM_cleanNames10000(benchmark::State& state)
{
    QStringList names;
    // 7919 and 10000 share no factor, so every number from 0 to 9999 comes up once, out of order:
    // 0, 7919, 5838 and so on.
    for (int i = 0; i < 10000; ++i)
        names << QStringLiteral("  Shortcut %1 ").arg((i * 7919) % 10000);
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state)
        benchmark::DoNotOptimize(ShortcutsManager::cleanNames(names, locale));
}
BENCHMARK(BM_cleanNames10000)->Unit(benchmark::kMillisecond);

static void BM_listing500Entries(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/applications");
    for (int i = 0; i < 500; ++i) {
        QFile f(dir.path() + QStringLiteral("/applications/app%1.desktop").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write("[Desktop Entry]\nType=Application\nName=App " + QByteArray::number(i)
                + "\nName[de]=Programm\nExec=app --open %U\nIcon=app\nCategories=Utility;\n");
    }
    // The catalog is given the directory above "applications", as encoded bytes.
    linux_platform::DesktopEntryCatalog catalog({QFile::encodeName(dir.path())});
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.list());
}
BENCHMARK(BM_listing500Entries)->Unit(benchmark::kMillisecond);

static double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    // A line such as "VmRSS: 20480 kB" loses its six-character label, then its unit, and gives 20.
    // With no such line the result is 0.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// 20,000 entries with two dozen translations each: the time of a listing, and the memory
// the process keeps once the listing is gone.
static void BM_listing20000Entries(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/applications");
    static const char* const languages[] = {"de", "fr", "es", "it", "pt", "ru", "ja", "zh_CN", "ko", "nl", "pl", "sv",
                                            "fi", "da", "nb", "cs", "hu", "tr", "el", "he", "ar", "uk", "ro", "bg"};
    for (int i = 0; i < 20000; ++i) {
        QByteArray text = "[Desktop Entry]\nType=Application\nName=Application " + QByteArray::number(i)
                          + "\nExec=app --open " + QByteArray::number(i) + " %U\nIcon=app-" + QByteArray::number(i) + "\n";
        for (const char* language : languages)
            text += QByteArray("Name[") + language + "]=Anwendung " + QByteArray::number(i) + "\n";
        QFile f(dir.path() + QStringLiteral("/applications/app%1.desktop").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    linux_platform::DesktopEntryCatalog catalog({QFile::encodeName(dir.path())});
    // Taken once the files are written and the catalog is made, so neither counts as kept.
    const double before = residentMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.list());
    state.counters["MB_kept_after"] = residentMegabytes() - before;
}
// The fixed count also keeps the library from calling the function again with more iterations,
// which would write the 20,000 files anew each time.
BENCHMARK(BM_listing20000Entries)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

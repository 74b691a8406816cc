// The picker's and panes' rules that run on every drawing: the ghost's bump, the strip's
// cell unit, the insertion index, the Shortcuts filter over a large library, the item's
// morph placement, the equal-width strip and a badge's cached measure.
#include "settings-window/badge_font_cache.h"
#include "settings-window/enable_order_picker.h"
#include "settings-window/pane_texts.h"
#include "settings-window/widget_reorder_rules.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace tarvik;

static void BM_GhostBump(benchmark::State& state)
{
    const QRectF from(0, 0, 200, 50), to(400, 300, 100, 100);
    double x = 0;
    for (auto _ : state) {
        x = x > 400 ? 0 : x + 1;
        // The rectangle moves in a straight line between the two ends: x = 0 gives from, x = 200
        // gives (200, 150, 150, 75) and x = 400 gives to. The sweep covers the whole flight, so
        // the average isn't tied to one point of it.
        benchmark::DoNotOptimize(picker_rules::ghostBump(QRectF(x, x * 0.75, 200 - x / 4, 50 + x / 8), from, to));
    }
}
BENCHMARK(BM_GhostBump)->Unit(benchmark::kNanosecond);

static void BM_ReorderUnit(benchmark::State& state)
{
    // Seven whole-number widths from 3 to 5, with repeats, about the length of a filled strip. The
    // list is built once, so its allocation is not timed.
    const QList<qint64> widths{5, 4, 3, 5, 4, 4, 4};
    for (auto _ : state)
        benchmark::DoNotOptimize(reorder_rules::unit(widths));
}
BENCHMARK(BM_ReorderUnit)->Unit(benchmark::kNanosecond);

static void BM_InsertionIndex(benchmark::State& state)
{
    PickerFrames frames;
    frames.strip = QRectF(0, 0, 540, 50);
    const QStringList order{"calendar", "media", "shortcuts", "mirror", "notes", "quickApps", "todoList", "timer"};
    // Tiles are 200 wide and start 208 apart, leaving gaps of 8. In a strip of 540 just the first
    // three start inside it, at 0, 208 and 416; the other five lie beyond its edge. The keys pair
    // a name with false, and the lookup depends on that same pair.
    for (int i = 0; i < order.size(); ++i)
        frames.rects.insert({order[i], false}, QRectF(i * 208, 0, 200, 50));
    for (auto _ : state)
        benchmark::DoNotOptimize(picker_rules::insertionIndex("media", order, {"shortcuts"}, frames));
}
BENCHMARK(BM_InsertionIndex)->Unit(benchmark::kNanosecond);

static void BM_ShortcutsFilter1000(benchmark::State& state)
{
    QStringList names;
    for (int i = 0; i < 1000; ++i)
        names << QStringLiteral("Application number %1 of the library").arg(i);
    // The query has outer spaces and capitals, so it finds something only if both are evened out.
    // Then it matches number 99 and numbers 990 to 999, eleven of the thousand names.
    for (auto _ : state)
        benchmark::DoNotOptimize(pane_rules::filteredShortcuts(names, QStringLiteral("  NUMBER 99 ")));
}
BENCHMARK(BM_ShortcutsFilter1000)->Unit(benchmark::kMicrosecond);

static void BM_MorphLayout(benchmark::State& state)
{
    double p = 0;
    for (auto _ : state) {
        // Moves in steps of 0.01 and resets after passing 1, so the sizes run from 200 x 50 to
        // about 100 x 100; halfway they are 150 x 75.
        p = p > 1 ? 0 : p + 0.01;
        benchmark::DoNotOptimize(picker_rules::morphLayout(QSizeF(200 - 100 * p, 50 + 50 * p), QSizeF(80, 15), 20, p));
    }
}
BENCHMARK(BM_MorphLayout)->Unit(benchmark::kNanosecond);

static void BM_EqualWidthRow(benchmark::State& state)
{
    // Six chips of different widths, from 128 to 170. The widest is the fourth, so it can't be
    // found by looking at the first or last one.
    const QList<QSizeF> chips{{140, 50}, {152, 50}, {128, 50}, {170, 50}, {133, 50}, {149, 50}};
    for (auto _ : state)
        benchmark::DoNotOptimize(picker_rules::equalWidthRow(chips, 10));
}
BENCHMARK(BM_EqualWidthRow)->Unit(benchmark::kNanosecond);

static void BM_BadgeFontCacheHit(benchmark::State& state)
{
    BadgeFontCache& cache = BadgeFontCache::shared();
    // Measures this pair once before timing, so the loop finds it in the shared cache. The
    // arguments must stay equal to those in the loop; 12.125 has an exact binary form, so rounding
    // can't make the two differ.
    cache.overflow(5, 12.125);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.overflow(5, 12.125));
}
BENCHMARK(BM_BadgeFontCacheHit)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    // Fonts need a GUI application; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes after the variable is set, because this constructor picks the platform plugin, and
    // before the benchmarks, which measure fonts. It also removes Qt's own options from argv
    // before the library reads it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

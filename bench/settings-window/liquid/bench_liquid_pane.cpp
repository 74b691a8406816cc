// The Liquid pane's writes on the GUI thread: one Basic dial step (store the dials, derive,
// store the glass, notify the rows), one Advanced row write, and how often settings.json is
// written during a 2-s drag at 60 steps a second.
#include "platform/user_defaults.h"
#include "settings-window/liquid/advanced_sections.h"
#include "settings-window/liquid/surface_tab_controller.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/stat.h>

using namespace tarvik;

static void BM_LiquidDialStep(benchmark::State& state)
{
    QTemporaryDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("settings.json")));
    SurfaceTabController tab;
    tab.setStore(&store);
    int step = 0;
    for (auto _ : state) {
        tab.setDial(QStringLiteral("frost"), (step++ % 100) / 100.0);
        benchmark::DoNotOptimize(tab.dial(QStringLiteral("frost")));
    }
}
BENCHMARK(BM_LiquidDialStep)->Unit(benchmark::kMicrosecond);

static void BM_LiquidAdvancedRowWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    UserDefaults store(dir.filePath(QStringLiteral("settings.json")));
    SurfaceTabController tab;
    tab.setStore(&store);
    tab.setAdvanced(true);
    int row = 0;
    for (std::size_t i = 0; i < kAdvancedRows.size(); ++i) {
        if (kAdvancedRows[i].label == "Shadow radius")
            row = int(i);
    }
    int step = 0;
    for (auto _ : state) {
        tab.setAdvancedValue(row, double(step++ % 120));
        // What the rows in view read back after the write.
        for (int i = 0; i < 15; ++i)
            benchmark::DoNotOptimize(tab.advancedValue(i));
    }
}
BENCHMARK(BM_LiquidAdvancedRowWrite)->Unit(benchmark::kMicrosecond);

static void BM_LiquidDragFileWrites(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        UserDefaults store(path);
        SurfaceTabController tab;
        tab.setStore(&store);
        int writes = 0;
        ino_t lastInode = 0;
        int step = 0;
        QTimer drag;
        drag.setInterval(16);
        QEventLoop loop;
        QObject::connect(&drag, &QTimer::timeout, [&] {
            tab.setDial(QStringLiteral("frost"), (step % 120) / 120.0);
            if (++step >= 120)
                loop.quit();
        });
        // Every save replaces the file: a new inode is one more write.
        QTimer watch;
        watch.setInterval(4);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            struct stat info {};
            if (::stat(path.toLocal8Bit().constData(), &info) == 0 && info.st_ino != lastInode) {
                lastInode = info.st_ino;
                ++writes;
            }
        });
        drag.start();
        watch.start();
        loop.exec();
        state.counters["fileWrites"] = writes;
    }
}
BENCHMARK(BM_LiquidDragFileWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

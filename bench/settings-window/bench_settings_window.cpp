// The move clear of a notch (worst case: nowhere free, every angle to 4000 points), the
// application lookup (hit and miss) and the settings window's openings.
#include "app/lookup/system_integration_helper.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings-window/settings_window.h"
#include "settings-window/spring_move.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tarvik;

static void BM_SpringMoveSearchWorstCase(benchmark::State& state)
{
    const QRectF frame(100, 500, 400, 300);
    const QRectF everywhere(-10000, -10000, 20000, 20000);
    for (auto _ : state) {
        auto up = spring_move::search(spring_move::Family::upward, frame, 28, everywhere, std::nullopt);
        auto down = spring_move::search(spring_move::Family::downward, frame, 28, everywhere, std::nullopt);
        benchmark::DoNotOptimize(up);
        benchmark::DoNotOptimize(down);
    }
}
BENCHMARK(BM_SpringMoveSearchWorstCase)->Unit(benchmark::kMillisecond);

namespace {
struct LookupFixture {
    QTemporaryDir data;
    std::unique_ptr<SystemIntegrationHelper> helper;
    LookupFixture()
    {
        QDir().mkpath(data.filePath("applications"));
        QFile f(data.filePath("applications/org.example.Player.desktop"));
        f.open(QIODevice::WriteOnly);
        f.write("[Desktop Entry]\nType=Application\nName=Player\nIcon=org.example.Player\n");
        f.close();
        QDir().mkpath(data.filePath("icons/hicolor/256x256/apps"));
        QImage icon(256, 256, QImage::Format_ARGB32);
        icon.fill(Qt::blue);
        icon.save(data.filePath("icons/hicolor/256x256/apps/org.example.Player.png"));
        helper = std::make_unique<SystemIntegrationHelper>(nullptr, QStringList{data.path()});
        helper->appMeta("org.example.Player");
    }
};
} // namespace

static void BM_AppMetaHit(benchmark::State& state)
{
    static LookupFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.helper->appMeta("org.example.Player"));
}
BENCHMARK(BM_AppMetaHit)->Unit(benchmark::kMicrosecond);

static void BM_AppMetaMiss(benchmark::State& state)
{
    static LookupFixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.helper->appMeta("org.example.Missing"));
}
BENCHMARK(BM_AppMetaMiss)->Unit(benchmark::kMicrosecond);

static void BM_SettingsWindowFirstOpening(benchmark::State& state)
{
    QtScheduler scheduler;
    UserDefaults defaults;
    for (auto _ : state) {
        SettingsWindow::Deps deps;
        deps.defaults = &defaults;
        deps.scheduler = &scheduler;
        SettingsWindow settings(std::move(deps));
        settings.open();
        benchmark::DoNotOptimize(settings.window());
        state.PauseTiming();
        settings.window()->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsWindowFirstOpening)->Unit(benchmark::kMillisecond)->Iterations(5);

static void BM_SettingsWindowLaterOpening(benchmark::State& state)
{
    QtScheduler scheduler;
    UserDefaults defaults;
    SettingsWindow::Deps deps;
    deps.defaults = &defaults;
    deps.scheduler = &scheduler;
    SettingsWindow settings(std::move(deps));
    settings.open();
    for (auto _ : state) {
        state.PauseTiming();
        settings.window()->close();
        state.ResumeTiming();
        settings.open(QStringLiteral("tray"));
    }
}
BENCHMARK(BM_SettingsWindowLaterOpening)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

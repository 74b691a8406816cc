// The move clear of a notch (worst case: nowhere free, every angle to 4000 points), the
// application lookup (hit and miss), the settings window's openings, and on a real display
// (run under xvfb-run) the times to the next frame: first opening, reopening, a pane's first
// and later visits, a kept tab's switch, and the worst gap between frames while the other
// panes warm up.
#include "app/lookup/system_integration_helper.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"
#include "settings-window/settings_window.h"
#include "settings-window/spring_move.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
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

namespace {
// Milliseconds from `action` to the next frame the window puts on screen.
double toNextFrame(QQuickWindow* window, const std::function<void()>& action)
{
    QEventLoop loop;
    bool swapped = false;
    QElapsedTimer timer;
    // Swaps are told from the render thread: queued to this one, with the time they happened.
    qint64 at = -1;
    const auto c = QObject::connect(
        window, &QQuickWindow::frameSwapped, &loop,
        [&] {
            if (at < 0)
                at = timer.nsecsElapsed();
            swapped = true;
            loop.quit();
        },
        Qt::DirectConnection);
    timer.start();
    action();
    if (!swapped) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(c);
    return double(at < 0 ? timer.nsecsElapsed() : at) / 1e6;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A settings window on an empty store, its panes as the program builds them.
struct Settings {
    QtScheduler scheduler;
    UserDefaults defaults;
    std::unique_ptr<SettingsWindow> settings;
    Settings()
    {
        SettingsWindow::Deps deps;
        deps.defaults = &defaults;
        deps.scheduler = &scheduler;
        settings = std::make_unique<SettingsWindow>(std::move(deps));
    }
    QQuickWindow* window() const { return settings->window(); }
    void show(int pane) const { window()->setProperty("currentIndex", pane); }
    // Open on the first pane, every other pane warmed up.
    void openWarm() const
    {
        settings->ensure();
        toNextFrame(window(), [this] { settings->open(); });
        spin(2500);
    }
};

constexpr int kNook = 4;

QQuickItem* itemNamed(QQuickItem* root, const QString& name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}
} // namespace

// Includes making the window's engine and its first pane.
static void BM_FirstOpenToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        Settings s;
        QElapsedTimer timer;
        timer.start();
        s.settings->ensure();
        const double made = double(timer.nsecsElapsed()) / 1e6;
        const double shown = toNextFrame(s.window(), [&] { s.settings->open(); });
        state.counters["made_ms"] += made / double(state.max_iterations);
        state.SetIterationTime((made + shown) / 1000.0);
        s.window()->close();
        spin(100);
    }
}
BENCHMARK(BM_FirstOpenToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

static void BM_ReopenToFirstFrame(benchmark::State& state)
{
    Settings s;
    s.openWarm();
    for (auto _ : state) {
        s.window()->close();
        spin(50);
        state.SetIterationTime(toNextFrame(s.window(), [&] { s.settings->open(); }) / 1000.0);
    }
}
BENCHMARK(BM_ReopenToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A pane shown before the warm-up reached it; the argument is its place in the toolbar.
static void BM_PaneFirstVisit(benchmark::State& state)
{
    for (auto _ : state) {
        Settings s;
        s.settings->ensure();
        // Shown at once after the first frame: before the warm-up's first step.
        toNextFrame(s.window(), [&] { s.settings->open(); });
        state.SetIterationTime(toNextFrame(s.window(), [&] { s.show(int(state.range(0))); }) / 1000.0);
        s.window()->close();
        spin(50);
    }
}
BENCHMARK(BM_PaneFirstVisit)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

static void BM_VisitedPaneSwitch(benchmark::State& state)
{
    Settings s;
    s.openWarm();
    int pane = 0;
    for (auto _ : state) {
        pane = (pane + 1) % 8;
        state.SetIterationTime(toNextFrame(s.window(), [&] { s.show(pane); }) / 1000.0);
        spin(250); // past the fade of the pane switch
    }
}
BENCHMARK(BM_VisitedPaneSwitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(16);

static void BM_KeptTabSwitch(benchmark::State& state)
{
    Settings s;
    s.openWarm();
    s.show(kNook);
    spin(1500);
    QObject* nook = itemNamed(s.window()->contentItem(), QStringLiteral("pane_nook"))->property("item").value<QObject*>();
    int tab = 0;
    for (auto _ : state) {
        tab = 1 - tab;
        state.SetIterationTime(toNextFrame(s.window(), [&] { nook->setProperty("selectedTab", tab); }) / 1000.0);
        spin(50);
    }
}
BENCHMARK(BM_KeptTabSwitch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// With a frame asked for after every frame, the longest time between two frames from the
// opening until every pane is warm.
static void BM_WorstFrameGapWhileWarming(benchmark::State& state)
{
    for (auto _ : state) {
        Settings s;
        s.settings->ensure();
        QQuickWindow* window = s.window();
        QElapsedTimer timer;
        qint64 last = -1;
        qint64 worst = 0;
        bool first = true;
        const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            const qint64 now = timer.nsecsElapsed();
            if (!first && last >= 0)
                worst = std::max(worst, now - last);
            first = false;
            last = now;
            window->requestUpdate();
        });
        timer.start();
        s.settings->open();
        spin(2500);
        QObject::disconnect(c);
        state.SetIterationTime(double(worst) / 1e9);
        window->close();
        spin(50);
    }
}
BENCHMARK(BM_WorstFrameGapWhileWarming)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

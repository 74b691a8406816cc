// On a real X server: frame intervals while the introduction's deck changes pages, and the
// time from the what's-new show action to the window's first frame.
// Run: xvfb-run -a -s "-screen 0 1512x982x24" bench_intro_frames
#include "notch/interaction/intro_pager.h"
#include "onboarding/onboarding_services.h"
#include "updates/changelog_window.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace tarvik;

namespace {

// Waits while the event loop keeps running, so timers, animations and frames go on during the
// wait; a plain sleep would stop them on this thread.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

static void BM_PageChangeFrames(benchmark::State& state)
{
    QtScheduler clock;
    installOnboardingServices({&clock, nullptr, {}});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    IntroPager pager(&clock, {});
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Tarvik/Onboarding/IntroView.qml")));
    // Both properties are set during creation, so bindings in the page see them from the start.
    // The five steps match permission(0) to permission(4) in the loop below.
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("pager"), QVariant::fromValue<QObject*>(&pager)},
         {QStringLiteral("steps"), QStringList{"accessibility", "calendar", "bluetooth", "camera", "automation"}}}));
    auto* item = qobject_cast<QQuickItem*>(view.get());
    // create fails with a null object, for example on a QML error, and the cast then gives null as
    // well; the run is skipped with the component's message.
    if (!item) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(700, 260);
    // Sets just the visual parent. The unique_ptr still owns the item.
    item->setParentItem(window.contentItem());
    window.show();
    // Gives the window time to appear and draw its first frames before anything is recorded.
    spin(500);

    std::vector<double> intervals;
    QElapsedTimer frames;
    frames.start();
    double last = -1;
    bool recording = false;
    // frameSwapped may come from the render thread. With the window as context the call is queued
    // to the GUI thread, so the lambda and the loop below share last, recording and intervals
    // without a lock.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const double now = frames.nsecsElapsed() / 1e6;
        if (recording && last >= 0)
            intervals.push_back(now - last);
        last = now;
    });
    pager.go(IntroPhase::look(), std::nullopt);
    spin(800);
    // The spring moves the pages, and its removedAfter(), in seconds, also sets how long the loop
    // records.
    const Motion spring = Motion::of(Spring{0.6, 0.6});
    int step = 0;
    for (auto _ : state) {
        const IntroPhase next = step < 5 ? IntroPhase::permission(step) : IntroPhase::done();
        // Forgets the frame before this change, so the pause between two changes is not taken for
        // an interval. Frames at 10, 26 and 43 ms give two intervals, 16 and 17.
        last = -1;
        recording = true;
        pager.go(next, spring);
        // The iteration's length is set by this wait, so the library's time column says little;
        // the frame counters carry the result.
        spin(int(spring.removedAfter() * 1000));
        recording = false;
        // Steps 0 to 4 go to the permission pages and 5 to the done page. The deck then returns to
        // the first page without animation and unrecorded. The 12 iterations make two full rounds.
        step = (step + 1) % 6;
        if (step == 0) {
            pager.go(IntroPhase::look(), std::nullopt);
            spin(300);
        }
    }
    // Guards the indexing below, which needs at least one interval.
    if (intervals.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    std::sort(intervals.begin(), intervals.end());
    state.counters["median_frame_ms"] = intervals[intervals.size() / 2];
    state.counters["p95_frame_ms"] = intervals[std::min(intervals.size() - 1, intervals.size() * 95 / 100)];
    state.counters["frames"] = double(intervals.size());
}
BENCHMARK(BM_PageChangeFrames)->Iterations(12)->Unit(benchmark::kMillisecond);

static void BM_ShowActionToFirstFrame(benchmark::State& state)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    ChangelogWindow window({&engine, [] { return std::optional<double>(900); }});
    std::vector<double> times;
    std::vector<double> builds;
    for (auto _ : state) {
        QElapsedTimer timer;
        QEventLoop loop;
        // Connected before show(), so the signal can't come before there is a listener.
        const auto link = QObject::connect(&window, &ChangelogWindow::presented, &loop, &QEventLoop::quit);
        // Caps the wait: if presented doesn't arrive, the loop ends after 5 s and that time goes
        // into the list.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        timer.start();
        window.show();
        // Taken when show() returns, before the event loop runs; the time for the frame is read
        // from the same timer once the loop has ended.
        builds.push_back(timer.nsecsElapsed() / 1e6);
        loop.exec();
        times.push_back(timer.nsecsElapsed() / 1e6);
        QObject::disconnect(link);
        window.close();
        // Lets the closing finish before the next show. The wait counts in the library's own time
        // but not in the two lists.
        spin(100);
    }
    // The first show builds the page's component; later ones reuse it.
    state.counters["first_ms"] = times.front();
    // The GUI thread's own share: making the page and the window.
    std::sort(builds.begin(), builds.end());
    state.counters["build_median_ms"] = builds[builds.size() / 2];
    // Sorting must follow first_ms, since front() is the first show only while the list is in run
    // order. With eight shows the median is index 4 and the last entry is the slowest.
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
}
BENCHMARK(BM_ShowActionToFirstFrame)->Iterations(8)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // No platform is forced here, unlike the offscreen benchmarks, because the frames must come
    // from a real display.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Frame intervals of a window's opening and closing transitions on a real X server with a
// compositing manager. Run under a display: xvfb-run -a bench_window_transition
#include "app/windows/animated_window.h"
#include "ui-kit/frame_pump.h"
#include "platform/linux/x11/x11_input_region.h"
#include "platform/scheduler.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tarvik;

// Opens and closes an AnimatedWindow in each pass and records the time between the ticks of its
// frame pump. It first makes sure that a compositing manager runs, starting xcompmgr if needed.
// The window gets its clock, engine, compositing test and pump through Deps; the pump's callback
// notes the time and then passes the tick on. The intervals of all passes are gathered in one list
// and reported as median, worst and count.
static void BM_TransitionFramesUnderCompositor(benchmark::State& state)
{
    x11::X11InputRegion region;
    QProcess manager;
    if (!region.compositingManagerRunning(QGuiApplication::primaryScreen())) {
        const QString compositor = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
        if (compositor.isEmpty()) {
            state.SkipWithError("no compositing manager");
            return;
        }
        manager.start(compositor, {});
        QElapsedTimer waited;
        waited.start();
        // Gives the manager up to 5 seconds to announce itself, handling events meanwhile.
        while (!region.compositingManagerRunning(QGuiApplication::primaryScreen()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QtScheduler clock;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::vector<double> intervals;
    QElapsedTimer frames;
    // In milliseconds; -1 means there is no earlier frame, so the first tick gives no interval.
    double last = -1;
    AnimatedWindow::Deps deps;
    deps.clock = &clock;
    deps.engine = &engine;
    deps.compositing = [&region](QScreen* s) { return region.compositingManagerRunning(s); };
    deps.pumps = [&](QQuickWindow* w, std::function<void()> tick) {
        // A new pump starts afresh, so the pause before it is not taken for a slow frame.
        last = -1;
        return WindowFramePump::create(w, [&, tick] {
            const double now = frames.nsecsElapsed() / 1e6;
            if (last >= 0)
                intervals.push_back(now - last);
            last = now;
            tick();
        });
    };
    frames.start();
    for (auto _ : state) {
        auto window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::darkCyan);
        window->resize(560, 440);
        AnimatedWindow animated(std::move(window), nullptr, QPointF(756, 0), deps);
        // Opens first, then closes the same window.
        for (bool closing : {false, true}) {
            QEventLoop loop;
            QObject::connect(&animated, &AnimatedWindow::transitionFinished, &loop, &QEventLoop::quit);
            // Ends the wait after 10 seconds if no finish signal comes. With loop as its context,
            // the timer does nothing once the loop is gone.
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            closing ? animated.close() : animated.showAnimated();
            loop.exec();
        }
    }
    if (intervals.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    std::sort(intervals.begin(), intervals.end());
    // With an even count this is the upper of the two middle values: of 4 intervals, the third.
    state.counters["median_frame_ms"] = intervals[intervals.size() / 2];
    state.counters["worst_frame_ms"] = intervals.back();
    state.counters["frames"] = double(intervals.size());
    // If a manager was already running, this process was never started and both calls do nothing.
    manager.terminate();
    manager.waitForFinished(3000);
}
BENCHMARK(BM_TransitionFramesUnderCompositor)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

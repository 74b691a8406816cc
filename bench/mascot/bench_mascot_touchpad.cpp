#include "platform/smile_touchpad.h"

#include <QGuiApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWindow>

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

QGuiApplication& benchApp()
{
    static int argc = 1;
    static char name[] = "bench_mascot_touchpad";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

} // namespace

// One pinch update from the windowing system until the stage's sink has the frame, on the
// GUI thread: the filter, the frame filter, the queued hand-over and the sink.
static void BM_GestureToSink(benchmark::State& state)
{
    benchApp();
    SmileTouchpad reader(std::make_unique<NativeGestureTouchpad>());
    QWindow window;
    int frames = 0;
    reader.addSink(&frames, [&frames](const TouchpadFrame& f) { frames += int(f.fingers.size() == 2); });
    const auto* device = QPointingDevice::primaryPointingDevice();
    QNativeGestureEvent begin(Qt::BeginNativeGesture, device, 2, {}, {}, {}, 0, {});
    QCoreApplication::sendEvent(&window, &begin);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QNativeGestureEvent zoom(Qt::ZoomNativeGesture, device, 2, {}, {}, {}, 0.001, {});
        QCoreApplication::sendEvent(&window, &zoom);
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(frames);
    if (frames < int(state.iterations())) state.SkipWithError("frames were lost");
    reader.removeSink(&frames);
}
BENCHMARK(BM_GestureToSink)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Recovering a panel's own pixels from two captures, and one frame of a window transition.
#include "app/windows/snapshot_transition.h"
#include "app/windows/window_snapshot.h"

#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace tarvik;

// Times two calculations on prepared input, with no window or event loop: splitting a panel from
// its backdrop by comparing two captures, and working out one frame of a closing transition.
static void BM_ExtractForeground800x400(benchmark::State& state)
{
    QImage backdrop(800, 400, QImage::Format_RGBA8888_Premultiplied);
    QImage composite(800, 400, QImage::Format_RGBA8888_Premultiplied);
    // The fixed seed gives the same pixels in every run, so timings can be compared.
    QRandomGenerator random(7);
    for (int y = 0; y < 400; ++y) {
        auto* b = reinterpret_cast<quint32*>(backdrop.scanLine(y));
        auto* c = reinterpret_cast<quint32*>(composite.scanLine(y));
        for (int x = 0; x < 800; ++x) {
            b[x] = random.generate() | 0xff000000u;
            // Every third pixel, x = 0, 3, 6 and so on, equals the backdrop; the rest differ at
            // random. Alpha is forced to 255, so premultiplied and plain colours are the same.
            c[x] = (x % 3 == 0) ? b[x] : (random.generate() | 0xff000000u);
        }
    }
    for (auto _ : state) {
        auto out = window_snapshot::extractForeground(composite, backdrop, QSizeF(400, 200));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ExtractForeground800x400)->Unit(benchmark::kMillisecond);

static void BM_TransitionFrame(benchmark::State& state)
{
    const auto transition =
        animated_window_rules::closeTransition(QRectF(300, 200, 560, 440), 120, animated_window_rules::closeTilt(120, 756));
    double t = 0;
    for (auto _ : state) {
        auto frame = transition.at(t);
        benchmark::DoNotOptimize(frame);
        // Moves on by 1/60 per pass. t is tested before the step, so at() also gets one value just
        // above 1 before it starts again at 0.
        t = t > 1.0 ? 0.0 : t + 1.0 / 60.0;
    }
}
BENCHMARK(BM_TransitionFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

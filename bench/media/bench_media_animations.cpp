// Per-frame cost of the media animations' model step.
#include "media/audio_spectrograph.h"
#include "media/media_views.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

using namespace tarvik;

namespace {

// One accepted frame of the spectrograph: targets, easing and the three bar rectangles.
void BM_SpectrographStep(benchmark::State& state)
{
    SpectrographBars bars;
    QRandomGenerator random(7);
    const auto draw = [&random](int lo, int hi) { return int(random.bounded(lo, hi + 1)); };
    const double scale = SpectrographBars::volumeScale(0.7);
    for (auto _ : state) {
        bars.updateTargets(true, draw);
        bars.ease();
        for (int i = 0; i < SpectrographBars::barsCount; ++i)
            benchmark::DoNotOptimize(bars.barRect(i, {30, 30}, scale));
    }
}
BENCHMARK(BM_SpectrographStep);

// The model's whole frame, as the view's frame callback runs it, with its bar list.
void BM_SpectrographModelFrame(benchmark::State& state)
{
    QRandomGenerator random(7);
    MediaViews::Collaborators c;
    c.random = [&random](int lo, int hi) { return int(random.bounded(lo, hi + 1)); };
    MediaViews views(std::move(c));
    AudioSpectrographModel model;
    model.setViews(&views);
    model.setSize({30, 30});
    model.setIsPlaying(true);
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        model.frame(t);
        benchmark::DoNotOptimize(model.bars());
    }
}
BENCHMARK(BM_SpectrographModelFrame);

} // namespace

BENCHMARK_MAIN();

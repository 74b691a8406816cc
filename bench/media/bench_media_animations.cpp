// Per-frame cost of the media animations' model step.
#include "media/audio_bars.h"
#include "media/media_views.h"
#include "media/vibrating_circle.h"
#include "media/wave_model.h"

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

// One frame of the vibrating circle: four rings of 51 noise-displaced points.
void BM_VibratingCircleFrame(benchmark::State& state)
{
    QRandomGenerator random(7);
    const PerlinNoiseGenerator noise([&random](int lo, int hi) { return int(random.bounded(lo, hi + 1)); });
    double t = 0;
    for (auto _ : state) {
        t += 1.3 / 30;
        for (int i = 0; i < VibratingRings::layerCount; ++i)
            benchmark::DoNotOptimize(VibratingRings::ringPath(noise, i, t, {40, 40}));
    }
}
BENCHMARK(BM_VibratingCircleFrame);

// One movement tick of the waves, with the list the view reads.
void BM_WaveTick(benchmark::State& state)
{
    QRandomGenerator random(7);
    MediaViews::Collaborators c;
    c.random = [&random](int lo, int hi) { return int(random.bounded(lo, hi + 1)); };
    MediaViews views(std::move(c));
    WaveModel model;
    model.setViews(&views);
    model.setSize({44, 28});
    for (auto _ : state) {
        model.animateWaves();
        benchmark::DoNotOptimize(model.curvesForView());
    }
}
BENCHMARK(BM_WaveTick);

} // namespace

BENCHMARK_MAIN();

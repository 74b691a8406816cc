#include "notch/chrome/glow_gradient_source.h"
#include "notch/chrome/glow_kernel.h"
#include "notch/chrome/inset_glass_bubble_shape.h"
#include "notch/chrome/notch_vignette.h"
#include "notch/chrome/unit_curves.h"

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

InsetGlassBubbleShape clipShape(double pose, double inset)
{
    InsetGlassBubbleShape s;
    s.pose = pose;
    s.notchSize = QSizeF(185, 32);
    s.morph = GlassMorph::fromPose(pose);
    s.snapScale = 2;
    s.restPose = 1;
    s.insetAmount = inset;
    return s;
}

// The clip every decoration asks for in a frame: served from the memo.
void BM_InsetMemoHit(benchmark::State &state)
{
    const InsetGlassBubbleShape s = clipShape(0.7, 0);
    const QRectF r(0, 0, 420, 160);
    s.path(r);
    for (auto _ : state) {
        QPainterPath p = s.path(r);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_InsetMemoHit);

// A miss with an inset: outline, snapping, offset and flattening, the memo
// emptied each time so nothing underneath is reused either.
void BM_InsetMiss(benchmark::State &state)
{
    const InsetGlassBubbleShape s = clipShape(0.7, double(state.range(0)));
    const QRectF r(0, 0, 420, 160);
    for (auto _ : state) {
        insetBubbleMemo().clear();
        outlineMemo().clear();
        OutlinePath p = s.outline(r);
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_InsetMiss)->Arg(0)->Arg(3)->Arg(-3)->Unit(benchmark::kMicrosecond);

// What the GUI thread does per second of glow: 60 motion steps and 10 frames.
void BM_GlowDirectorSecond(benchmark::State &state)
{
    GlowGradientSource source(std::make_shared<GlowMotionDirector>(1));
    source.setColors(glowColors());
    source.setBias(kGlowBias);
    source.setSpeed(kGlowAnimatingSpeed);
    for (auto _ : state) {
        std::vector<GlowKernel::Frame> frames;
        for (int k = 0; k < 10; ++k) {
            for (int s = 0; s < 6; ++s)
                source.step(1.0 / 60.0);
            frames.push_back(GlowKernel::frame(source.parameters()));
        }
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_GlowDirectorSecond)->Unit(benchmark::kMicrosecond);

// One segment as the worker renders it: 11 frames of 215 x 65.
void BM_GlowSegment(benchmark::State &state)
{
    GlowGradientSource source(std::make_shared<GlowMotionDirector>(1));
    source.setColors(glowColors());
    source.setBias(kGlowBias);
    source.setSpeed(kGlowAnimatingSpeed);
    std::vector<GlowKernel::Frame> frames;
    for (int k = 0; k < 11; ++k) {
        for (int s = 0; s < 6; ++s)
            source.step(1.0 / 60.0);
        frames.push_back(GlowKernel::frame(source.parameters()));
    }
    for (auto _ : state) {
        for (const auto &f : frames) {
            QImage image = GlowKernel::render(f, 215, 65);
            benchmark::DoNotOptimize(image);
        }
    }
}
BENCHMARK(BM_GlowSegment)->Unit(benchmark::kMillisecond);

// One vignette disc, as made once per process on a worker.
void BM_VignetteImage(benchmark::State &state)
{
    const bool pool = state.range(0) != 0;
    for (auto _ : state) {
        QImage image = pool ? makeVignetteImage(chrome_curves::easeInOut(), 0.3666666666666667)
                            : makeVignetteImage(glassEaseCurve(), 0.0);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_VignetteImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

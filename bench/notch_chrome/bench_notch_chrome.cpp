#include "notch/chrome/inset_glass_bubble_shape.h"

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

} // namespace

BENCHMARK_MAIN();

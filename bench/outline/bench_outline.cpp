/*
 * Times the geometry of the notch's outline, first by stages and then as a whole. A pose becomes a
 * contour, the contour a path or a warped path, and the shape classes run the full way to an
 * outline that is kept in a memo and used for hit tests. Loops meant to do new work change a pose,
 * offset or ink slightly in each iteration, while the memo and hit-test loops repeat fixed shapes
 * prepared beforehand. The stages and the footprint shape use the same container and notch sizes,
 * so their times can be compared.
 */
#include "notch/outline/bubble_contour.h"
#include "notch/outline/contour_memo.h"
#include "notch/outline/contour_path.h"
#include "notch/outline/intro_ink.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_shapes.h"

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

const QSizeF kNotch(185, 32);
const QRectF kContainer(0, 0, 420, 160);

// Repeats the sizes of kContainer (420 x 160) and kNotch (185 x 32) as plain numbers; change them
// together, or the stage timings no longer describe the shape timed below.
BubbleContourInput contourInput(double pose)
{
    return {false, GlassMorph::fromPose(pose), 420, 160, 380, 110, 185, 32};
}

// Contour for one pose plus its seven-curve path.
void BM_ContourBuild(benchmark::State &state)
{
    double pose = 0.3;
    for (auto _ : state) {
        const BubbleContour c = makeBubbleContour(contourInput(pose));
        QPainterPath p = bubbleContourPath(c, QPointF(10, 0));
        benchmark::DoNotOptimize(p);
        // Sweeps the pose from 0.3 to just past 0.9 in steps of 0.001, about 600 different
        // contours before it starts over.
        pose = pose > 0.9 ? 0.3 : pose + 0.001;
    }
}
BENCHMARK(BM_ContourBuild);

// 56 warped curves (168 points, one exponential each) from a built contour.
void BM_WarpOutline(benchmark::State &state)
{
    // Built once outside the loop, so the warp is measured alone.
    const BubbleContour c = makeBubbleContour(contourInput(0.6));
    double dx = 10;
    for (auto _ : state) {
        QPainterPath p = warpedOutlinePath(c, QSizeF(420, 160), {QPointF(dx, 18), false, 0},
                                           QPointF(10, 0));
        benchmark::DoNotOptimize(p);
        dx = dx > 30 ? 10 : dx + 0.01;
    }
}
BENCHMARK(BM_WarpOutline);

// A memo miss as an animation frame sees it: frame, contour, warp, flattening
// for hit-testing, and the insertion (evicting once full).
void BM_OutlineMiss(benchmark::State &state)
{
    double dx = 10;
    for (auto _ : state) {
        const OutlinePath o =
            GlassBubbleFootprintShape{GlassMorph::fromPose(0.6), kNotch, false,
                                      {QPointF(dx, 18), false, 0}}
                .outline(kContainer);
        benchmark::DoNotOptimize(o);
        // Grows without wrapping, so no offset comes back and finds an earlier entry. The step is
        // tiny to keep the shape practically the same: after a million iterations dx has gone from
        // 10 to 11.
        dx += 1e-6;
    }
}
BENCHMARK(BM_OutlineMiss);

void BM_MemoHit(benchmark::State &state)
{
    const GlassBubbleFootprintShape shape{GlassMorph::fromPose(0.6), kNotch, false,
                                          {QPointF(12, 18), false, 0}};
    // Fills the memo before timing; without this call the first iteration would be a miss.
    shape.outline(kContainer);
    for (auto _ : state) {
        OutlinePath o = shape.outline(kContainer);
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_MemoHit);
// The same loop in two threads at once, each asking for an equal shape. Compared with the line
// above, it shows what simultaneous lookups cost.
BENCHMARK(BM_MemoHit)->Threads(2);

void BM_HitTest(benchmark::State &state)
{
    const OutlinePath o = GlassBubbleFootprintShape{GlassMorph::fromPose(0.6), kNotch, false,
                                                    {QPointF(12, 18), false, 0}}
                              .outline(kContainer);
    // Reported beside the time, because the work of a hit test depends on how many points the
    // polygon has.
    state.counters["polygonPoints"] = double(o.polygon.size());
    int i = 0;
    for (auto _ : state) {
        // Walks a fixed pattern of 64 points, with x from 100 to 289 and y from 20 to 113, in
        // steps of 3. For i = 40 the point is (220, 44). The masks make it repeat without a
        // division.
        const QPointF p(100 + (i & 63) * 3.0, 20 + (i & 31) * 3.0);
        benchmark::DoNotOptimize(outlineContains(o, p));
        ++i;
    }
}
BENCHMARK(BM_HitTest);

void BM_ClassicOutline(benchmark::State &state)
{
    for (auto _ : state) {
        QPainterPath p = NotchShape{kNotch, false, 2}.path(QRectF(0, 0, 360, 90));
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_ClassicOutline);

// One frame of the intro ink veil (two flattenings, a union, 720-point blend).
void BM_InkBlend(benchmark::State &state)
{
    double ink = 0.3;
    for (auto _ : state) {
        QPainterPath p = IntroInkShape{ink, GlassMorph::fromPose(0.3), {}, kNotch, false}.path(
            QRectF(0, 0, 360, 90));
        benchmark::DoNotOptimize(p);
        // Sweeps the ink from 0.3 to just past 0.7, about 400 different blends, while the pose
        // stays fixed.
        ink = ink > 0.7 ? 0.3 : ink + 0.001;
    }
}
BENCHMARK(BM_InkBlend);

} // namespace

// The library's own main is enough, since no Qt application object is created for these geometry
// calls.
BENCHMARK_MAIN();

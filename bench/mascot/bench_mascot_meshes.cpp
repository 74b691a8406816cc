/*
 * Measures how long the face's meshes take to build and its SVG path text takes to parse. Features
 * and long strings are prepared before the loop, so the time is that of the builder or parser
 * alone, and each result goes to DoNotOptimize so that the call cannot be dropped.
 */
#include "onboarding/mascot/prop_glyphs.h"
#include "onboarding/mascot/smile_face.h"
#include "onboarding/mascot/smile_meshes.h"
#include "onboarding/mascot/svg_path.h"

#include <QPainterPath>

#include <benchmark/benchmark.h>

using namespace tarvik;

// A feature rebuild as the stage does it: outline, shell and core.
static void BM_EyeRebuild(benchmark::State& state)
{
    // The benchmark's argument is cast straight to the enum, so the range 0 to 9 registered below
    // has to match its values.
    const auto eye = SmileFace::eye(SmileFace::Eye(state.range(0)), 0);
    for (auto _ : state) benchmark::DoNotOptimize(buildFeatureMeshes(eye));
    state.SetLabel(SmileFace::name(SmileFace::Eye(state.range(0))));
}
BENCHMARK(BM_EyeRebuild)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

static void BM_MouthRebuild(benchmark::State& state)
{
    // The argument indexes this array: DenseRange includes both ends, so 0 to 4 covers the five
    // shapes and has to change with them.
    const SmileFace::Mouth shapes[] = {SmileFace::Mouth::neutral(), SmileFace::Mouth::grin(), SmileFace::Mouth::oh(),
                                       SmileFace::Mouth::zigzag(), SmileFace::Mouth::sleep(84)};
    const auto mouth = SmileFace::mouth(shapes[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(buildFeatureMeshes(mouth));
}
BENCHMARK(BM_MouthRebuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// All nine glyphs in parallel, wall time.
static void BM_NineGlyphs(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(buildPropGlyphMeshes());
}
// Real time, because the main thread's CPU time would leave out work done on other threads.
BENCHMARK(BM_NineGlyphs)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_NoseMeshes(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(buildNoseMeshes(QStringView(kSmileNosePathData)));
}
BENCHMARK(BM_NoseMeshes)->Unit(benchmark::kMillisecond);

static void BM_ParseFaceLiteral(benchmark::State& state)
{
    // The artwork's size: the nose literal repeated to about 3.6 k characters.
    QString data;
    while (data.size() < 3631) data += QString::fromUtf16(kSmileNosePathData) + u' ';
    for (auto _ : state) benchmark::DoNotOptimize(parseSVGPath(data));
    // The size is in UTF-16 units, so the rate reads as characters per second.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_ParseFaceLiteral)->Unit(benchmark::kMicrosecond);

// The same text repeated to at least 102400 characters; a rate equal to that of
// BM_ParseFaceLiteral means that time grows linearly with length.
static void BM_Parse100kB(benchmark::State& state)
{
    QString data;
    while (data.size() < 100 * 1024) data += QString::fromUtf16(kSmileNosePathData) + u' ';
    for (auto _ : state) benchmark::DoNotOptimize(parseSVGPath(data));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Parse100kB)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

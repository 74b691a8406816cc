#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_face.h"
#include "onboarding/mascot/smile_motion_sense.h"
#include "onboarding/mascot/smile_random.h"

#include <QPainterPath>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Counts heap allocations, to show that a longer frame (more sub-steps) allocates no more.
namespace {
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t n)
{
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tarvik;

namespace {

// One frame of a live face (after its entrance), with the pointer moving over it.
void BM_DirectorStep(benchmark::State& state)
{
    const double dt = state.range(0) == 0 ? 1.0 / 120 : 0.1;
    QRandomGenerator generator(7);
    SystemSmileRandom random(&generator);
    SmileDirector director(false, true, random);
    for (int i = 0; i < 240; ++i) director.step(1.0 / 120, {}, std::nullopt);
    double phase = 0;
    long allocations = 0;
    for (auto _ : state) {
        phase += 0.05;
        const SmileVec2 pointer{174 + 150 * std::cos(phase), 178 + 120 * std::sin(phase)};
        const long before = gAllocations.load();
        SmilePose pose = director.step(dt, {0.1 * std::sin(phase), 0.2}, pointer);
        allocations += gAllocations.load() - before;
        benchmark::DoNotOptimize(pose);
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_DirectorStep)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_PartPath(benchmark::State& state)
{
    const bool mouth = state.range(0) == 1;
    const auto eye = SmileFace::eye(SmileFace::Eye::caret, 0);
    const auto neutral = SmileFace::mouth(SmileFace::Mouth::neutral());
    for (auto _ : state) {
        QPainterPath p = mouth ? SmileFace::partPath(neutral, 8) : SmileFace::partPath(eye, 8);
        benchmark::DoNotOptimize(p);
    }
    state.SetLabel(mouth ? "neutral mouth" : "caret eye");
}
BENCHMARK(BM_PartPath)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// One sample of a pointer circling the face.
void BM_MotionSenseUpdate(benchmark::State& state)
{
    SmileMotionSense sense;
    double t = 0;
    SmileVec2 q{474, 178};
    for (auto _ : state) {
        t += 1.0 / 120;
        const SmileVec2 p{174 + 300 * std::cos(t * 3), 178 + 300 * std::sin(t * 3)};
        benchmark::DoNotOptimize(sense.update(p, q, 1.0 / 120, t));
        q = p;
    }
}
BENCHMARK(BM_MotionSenseUpdate)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

/*
 * Measures the CPU cost of single steps of the animated face: a director step alone and with its
 * behaviour, a frame that queues cues, path building and motion sensing. The replaced global
 * operator new counts allocations, and two benchmarks read the counter just before and after the
 * step, which keeps setup out of the figure. Benchmarks that use a director first run 240 steps of
 * 1/120 s, two seconds of animation, so that the entrance is over before timing starts. Fixed
 * generator seeds make each run draw the same sequence.
 */
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_director.h"
#include "onboarding/mascot/smile_moves.h"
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
// Atomic because operator new can run on several threads at once; the count covers the whole
// process, not one thread.
std::atomic<long> gAllocations{0};
}
void* operator new(std::size_t n)
{
    ++gAllocations;
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // takes one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both forms of delete have to hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace tarvik;

namespace {

// One frame of a live face (after its entrance), with the pointer moving over it.
void BM_DirectorStep(benchmark::State& state)
{
    // Argument 0 is a 120 Hz frame; argument 1 is a frame of 0.1 s, twelve times as long.
    const double dt = state.range(0) == 0 ? 1.0 / 120 : 0.1;
    QRandomGenerator generator(7);
    SystemSmileRandom random(&generator);
    SmileDirector director(false, true, random);
    for (int i = 0; i < 240; ++i) director.step(1.0 / 120, {}, std::nullopt);
    double phase = 0;
    long allocations = 0;
    for (auto _ : state) {
        phase += 0.05;
        // The pointer follows an ellipse, x from 24 to 324 and y from 58 to 298, and takes about
        // 126 iterations for one round.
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

// One frame of the full behaviour while the invitation show plays and 14 props fly; the
// pointer rests on the target, beside the face.
void BM_BehaviourStep(benchmark::State& state)
{
    const double dt = state.range(0) == 0 ? 1.0 / 120 : 0.1;
    QRandomGenerator generator(11);
    SystemSmileRandom random(&generator);
    // Declared before the director, which is given its address, so that it is destroyed after it.
    SmileBehaviour behaviour;
    SmileDirector director(false, true, random, &behaviour);
    for (int i = 0; i < 240; ++i) director.step(1.0 / 120, {}, SmileVec2{174, 900});
    director.invited = true;
    director.near = 1;
    double phase = 0;
    long allocations = 0;
    for (auto _ : state) {
        // Topping up the props is not timed. It runs before each step, so a step starts with at
        // least kMaxProps of them, and the life is set after the refill to reach the new ones too.
        state.PauseTiming();
        while (director.props.size() < SmileBehaviour::kMaxProps) behaviour.addZed(director);
        for (SmileProp& p : director.props) p.life = 1e9;
        state.ResumeTiming();
        phase += 0.05;
        const long before = gAllocations.load();
        SmilePose pose = director.step(dt, {0.1 * std::sin(phase), 0.2}, SmileVec2{174 + 5 * std::sin(phase), 900});
        allocations += gAllocations.load() - before;
        benchmark::DoNotOptimize(pose);
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_BehaviourStep)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// A deep mouth press: one frame that queues its 40 cues and steps.
void BM_FrameQueuing40Cues(benchmark::State& state)
{
    QRandomGenerator generator(13);
    SystemSmileRandom random(&generator);
    SmileBehaviour behaviour;
    SmileDirector director(false, true, random, &behaviour);
    for (int i = 0; i < 240; ++i) director.step(1.0 / 120, {}, SmileVec2{174, 900});
    for (auto _ : state) {
        SmileMoves::pressPose(director, SmileFace::Zone::mouth(), true);
        SmilePose pose = director.step(1.0 / 120, {}, SmileVec2{174, 300});
        benchmark::DoNotOptimize(pose);
    }
}
BENCHMARK(BM_FrameQueuing40Cues)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_PartPath(benchmark::State& state)
{
    const bool mouth = state.range(0) == 1;
    // Both outlines are built once, so the loop times only their conversion to a QPainterPath.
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
    // The circle's point at t = 0 (174 + 300, 178), so the first sample is an ordinary move of
    // about 7.5 units and not a jump.
    SmileVec2 q{474, 178};
    for (auto _ : state) {
        t += 1.0 / 120;
        const SmileVec2 p{174 + 300 * std::cos(t * 3), 178 + 300 * std::sin(t * 3)};
        benchmark::DoNotOptimize(sense.update(p, q, 1.0 / 120, t));
        // Has to follow the update, which takes the previous sample as its second argument.
        q = p;
    }
}
BENCHMARK(BM_MotionSenseUpdate)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

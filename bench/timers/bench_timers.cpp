// The timer store's tick and save with 100 countdowns, and one frame step of a wheel's
// spring and of the pill's pointer following.
#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "platform/user_defaults.h"
#include "glass/buttons/glass_frame_ticker.h"
#include "widgets/timers/nook_timers_store.h"
#include "widgets/timers/pill_lens.h"
#include "widgets/timers/pill_motion.h"
#include "widgets/timers/wheel_scroll.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

struct HundredTimers {
    testing::FakeScheduler scheduler;
    UserDefaults defaults;
    ActiveLiveActivitiesManager activities;
    std::unique_ptr<NookTimersStore> store;
    HundredTimers()
    {
        NookTimersStore::Collaborators c;
        c.scheduler = &scheduler;
        c.defaults = &defaults;
        c.activities = &activities;
        store = std::make_unique<NookTimersStore>(std::move(c));
        for (int i = 0; i < 100; ++i)
            store->add(QStringLiteral("Timer %1").arg(i), 3600 + i);
    }
};

void BM_TickHundredRunning(benchmark::State& state)
{
    HundredTimers rig;
    for (auto _ : state) {
        rig.scheduler.advance(0.5); // moves the clocks; the tick itself is measured below
        rig.store->tick();
        benchmark::DoNotOptimize(rig.store->timers().size());
    }
}
BENCHMARK(BM_TickHundredRunning);

void BM_SaveHundred(benchmark::State& state)
{
    HundredTimers rig;
    TimerEntry* first = rig.store->timers().first();
    for (auto _ : state) {
        // A pause and a start each save the whole list once.
        rig.store->pause(first);
        rig.store->start(first);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_SaveHundred);

void BM_WheelScrollStep(benchmark::State& state)
{
    WheelScroll wheel;
    wheel.setStarter([] {});
    for (auto _ : state) {
        wheel.select(wheel.value() == 0 ? 59 : 0);
        benchmark::DoNotOptimize(wheel.step(1.0 / 120));
    }
}
BENCHMARK(BM_WheelScrollStep);

struct BenchClock : MonotonicClock {
    double t = 0;
    double now() const override { return t; }
};

void BM_PillFollow(benchmark::State& state)
{
    BenchClock clock;
    PillMotion motion;
    motion.setTestHooks(&clock, [] {});
    motion.setAreaWidth(190);
    motion.setAreaHeight(150);
    double x = 20;
    for (auto _ : state) {
        x = x > 170 ? 20 : x + 1.3;
        motion.hover(x, 75);
    }
}
BENCHMARK(BM_PillFollow);

// One frame of the pill's pull while a scrub keeps feeding it.
void BM_PillMotionStep(benchmark::State& state)
{
    BenchClock clock;
    PillMotion motion;
    motion.setTestHooks(&clock, [] {});
    motion.setAreaWidth(190);
    double sign = 1;
    for (auto _ : state) {
        clock.t += 1.0 / 120;
        sign = -sign;
        motion.scrub(6 * sign, 3);
        benchmark::DoNotOptimize(motion.step(1.0 / 120, clock.t));
    }
}
BENCHMARK(BM_PillMotionStep);

// The lens's warped outline and the track around it, for one repaint of the track.
void BM_PillLensOutline(benchmark::State& state)
{
    const QRectF bounds(0, 0, 190, 38);
    double pull = 0;
    for (auto _ : state) {
        pull = pull > 20 ? -20 : pull + 0.7;
        const BubbleWarp warp{QPointF(pull, pull / 2)};
        const QRectF lens = pill_lens::lensRect(95, 0.9, {56, 34}, {80, 48}, 38);
        const QPainterPath outline = pill_lens::lensOutline(lens, warp, {40, 43.2});
        benchmark::DoNotOptimize(pill_lens::aroundLens(outline, bounds));
    }
}
BENCHMARK(BM_PillLensOutline);

// The native pill's slab, asked again on every frame of the pull.
void BM_PillSlab(benchmark::State& state)
{
    double pull = 0;
    for (auto _ : state) {
        pull = pull > 20 ? -20 : pull + 0.7;
        benchmark::DoNotOptimize(pill_lens::pillSlab({80, 48}, {0.85, 0.85}, BubbleWarp{QPointF(pull, 4)}));
    }
}
BENCHMARK(BM_PillSlab);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

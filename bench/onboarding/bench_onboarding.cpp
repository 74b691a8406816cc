// The introduction's per-frame rules, a swipe's per-event step and one poll of the five
// permissions on this desktop's backend.
#include "notch/interaction/intro_pager.h"
#include "onboarding/intro_deck.h"
#include "onboarding/onboarding_permissions.h"
#include "platform/linux/linux_permission_service.h"
#include "platform/scheduler.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace tarvik;

static void BM_DeckLayoutAndDots(benchmark::State& state)
{
    // Seven pages: the first at index 0, five permissions at 1 to 5 and the done page at 6. The
    // pair 5 to 6 is thus the change from the last permission to the end.
    intro::DeckInputs in;
    in.pages = {IntroPhase::look()};
    for (int i = 0; i < 5; ++i)
        in.pages << IntroPhase::permission(i);
    in.pages << IntroPhase::done();
    in.current = 5;
    in.pair = IntroPager::Pair{5, 6};
    double p = 0;
    for (auto _ : state) {
        in.progress = p;
        const intro::DeckLayout layout = intro::deckLayout(in);
        // Adding up the widths gives the dot() calls a result that is used, so the compiler can't
        // drop them.
        double sum = 0;
        for (int i = 0; i < layout.dotsCount; ++i)
            sum += intro::dot(layout.dotsPosition, i).width;
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(intro::dotsLabel(layout.dotsPosition, layout.dotsCount));
        // Moves on by a sixtieth per iteration, like a one-second change at 60 frames per second.
        // The reset comes after 1 is passed, so the layout is also timed slightly beyond its end.
        p = p > 1 ? 0 : p + 1.0 / 60.0;
    }
}
BENCHMARK(BM_DeckLayoutAndDots)->Unit(benchmark::kMicrosecond);

static void BM_PagerDrag(benchmark::State& state)
{
    QtScheduler clock;
    IntroPager pager(&clock, [] {});
    pager.go(IntroPhase::look(), std::nullopt);
    // Lets work posted by go() run before the swipe starts, so it doesn't fall into the loop.
    QCoreApplication::processEvents();
    // Set by hand because the loop calls drag() directly, without earlier events from which an
    // axis could be worked out.
    pager.axis = IntroPager::Axis::horizontal;
    pager.beginSwipe(-1);
    double dx = -3;
    for (auto _ : state) {
        pager.drag(dx);
        // Turns the drag around at the limit, so the swipe keeps travelling to and fro instead of
        // pushing against one end.
        if (std::abs(pager.swipe()) >= IntroPager::kSwipeLimit)
            dx = -dx;
    }
}
BENCHMARK(BM_PagerDrag)->Unit(benchmark::kMicrosecond);

// The GUI thread's share of one poll: every status asked once (Bluetooth's bus answer
// arrives later and is not waited for here).
static void BM_FiveStatusesPerPoll(benchmark::State& state)
{
    // Fixed answers replace the real probes, so the result doesn't depend on this machine's
    // devices, calendar or bus. askBluez replies within the call, so no time is spent waiting on a
    // bus.
    linux_platform::LinuxPermissionService::Probes probes;
    probes.xinput2 = [] { return true; };
    probes.calendarAccess = [] { return 3; };
    probes.cameraNodes = [] { return QStringList{"/dev/null", "/dev/zero"}; };
    probes.askBluez = [](QObject*, std::function<void(QString)> answer) { answer(QString()); };
    linux_platform::LinuxPermissionService service(probes);
    OnboardingPermissions model(&service, {});
    int answers = 0;
    for (auto _ : state) {
        for (OnboardingPermission p : onboarding::allPermissions())
            model.status(p, &model, [&](PermissionStatus) { ++answers; });
        // Delivers answers that were posted to the event loop, in the same iteration as their
        // questions.
        QCoreApplication::processEvents();
    }
    // Uses the count after the loop so that the callbacks' work has a visible result.
    benchmark::DoNotOptimize(answers);
}
BENCHMARK(BM_FiveStatusesPerPoll)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // A core application is enough: the event loop is needed, but no window or font is.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

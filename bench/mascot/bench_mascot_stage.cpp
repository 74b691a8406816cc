/*
 * Times one tick of a stage item driven by hand, without a QML engine. A clock that the loop
 * advances and a pointer that stays put stand in for the platform's services, and each iteration
 * installs two prepared meshes before it calls tick().
 */
#include "onboarding/mascot/smile_face.h"
#include "onboarding/mascot/smile_meshes.h"
#include "onboarding/mascot/stage/smile_rig.h"
#include "onboarding/mascot/stage/smile_stage_item.h"
#include "platform/pointer_location.h"
#include "platform/scheduler.h"

#include <QGuiApplication>
#include <QQmlParserStatus>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

// Time moves only when the loop adds to t. Callbacks given to after() are dropped, so work that is
// scheduled through this clock does not run during the measurement.
class SteppedClock final : public Scheduler {
public:
    double t = 1.0;
    double now() const override { return t; }
    QDateTime wallNow() const override { return {}; }
    Handle after(double, QObject*, std::function<void()>) override { return kNoHandle; }
    void cancel(Handle) override {}
    bool isPending(Handle) const override { return false; }
};

class StillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {700, 300}; }
};

} // namespace

// The stage's GUI-thread frame: pointer, gaze, director step, glow, the rig's pose and, as
// when a build has just finished, the eye's and the mouth's geometry swapped in.
static void BM_TickWithMeshSwap(benchmark::State& state)
{
    SteppedClock clock;
    StillPointer pointer;
    QQuickWindow window;
    window.resize(1000, 600);
    auto* stage = new SmileStageItem;
    stage->setServices({&clock, &pointer, nullptr});
    stage->setSize(QSizeF(560, 560));
    stage->setParentItem(window.contentItem());
    // A QML engine would make these two calls, in this order; the cast is needed because
    // QQuickItem declares them protected.
    static_cast<QQmlParserStatus*>(stage)->classBegin();
    static_cast<QQmlParserStatus*>(stage)->componentComplete();
    // The nose and the glyphs go in once, before timing; only the eye and the mouth are swapped in
    // the loop.
    stage->install(sharedNoseMeshes().result(), sharedPropGlyphMeshes().result());
    stage->setVisible(false);  // frames come from this loop only
    const FeatureMeshes eye = buildFeatureMeshes(SmileFace::eye(SmileFace::Eye::open, 0));
    const FeatureMeshes mouth = buildFeatureMeshes(SmileFace::mouth(SmileFace::Mouth::neutral()));
    for (auto _ : state) {
        // Advanced before the tick, so that each tick finds 1/120 s gone by.
        clock.t += 1.0 / 120;
        stage->rig()->installFeature(0, eye);
        stage->rig()->installFeature(2, mouth);
        benchmark::DoNotOptimize(stage->tick());
    }
    // setParentItem sets only the visual parent, which does not own the item. It is deleted here
    // while the window, clock and pointer still exist.
    delete stage;
}
BENCHMARK(BM_TickWithMeshSwap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // Has to come before the QGuiApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// What one panel's composition costs the GUI thread: the pure rules for one snapshot of
// inputs, the controller's whole recompute after a change (gathering, rules, presenting,
// reporting), and the transform of one item that follows the bubble's pull.
#include "notch/interaction/notch_view_model.h"
#include "notch/view/bubble_warp_source.h"
#include "notch/view/notch_composition.h"
#include "notch/view/notch_metrics.h"
#include "notch/view/notch_shape_presenter.h"
#include "notch/view/notch_shape_view.h"
#include "notch/view/notch_view_controller.h"
#include "notch/view/notch_view_helpers.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "platform/pointer_location.h"
#include "platform/user_defaults.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQuickItem>

#include <map>

using namespace tarvik;

namespace {

// Time stands still: nothing runs unless asked.
class StillScheduler final : public Scheduler {
public:
    double now() const override { return 0; }
    QDateTime wallNow() const override { return {}; }
    Handle after(double, QObject*, std::function<void()>) override { return ++next_; }
    void cancel(Handle) override {}
    bool isPending(Handle) const override { return false; }

private:
    Handle next_ = 0;
};

class StillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {-500, -500}; }
};

NotchViewInputs openGlass()
{
    NotchViewInputs in;
    in.rawNotchSize = QSizeF(185, 32);
    in.screenFrame = QRectF(0, 0, 1512, 982);
    in.mode = NotchMode::nook;
    in.enabledWidgetCells = 8;
    in.scrubExpansion = 0.6;
    in.scrubOvershoot = 0.05;
    return in.sanitized();
}

void BM_Rules(benchmark::State& state)
{
    const NotchViewInputs in = openGlass();
    for (auto _ : state) {
        const NotchMetrics m = computeMetrics(in);
        benchmark::DoNotOptimize(compose(in, m));
        benchmark::DoNotOptimize(closedHoverArea(in, m));
        benchmark::DoNotOptimize(openHoverArea(in, m));
    }
}
BENCHMARK(BM_Rules);

struct Panel {
    StillScheduler scheduler;
    StillPointer pointer;
    UserDefaults store{QString()};
    NotchViewModel model{collaborators()};
    TarvikState state{scheduler, store, nullptr};
    PanelEnvironment env{nullptr};
    std::unique_ptr<NotchViewController> controller;

    Panel()
    {
        env.setTarvik(&state);
        env.setNotchSize(QSizeF(185, 32));
        NotchViewController::Collaborators c;
        c.scheduler = &scheduler;
        c.screenFrame = QRectF(0, 0, 1512, 982);
        c.makePump = [](FramePump::Tick) { return std::unique_ptr<FramePump>(); };
        controller = std::make_unique<NotchViewController>(model, state, env, std::move(c));
        controller->appear();
    }
    NotchViewModel::Collaborators collaborators()
    {
        NotchViewModel::Collaborators c;
        c.scheduler = &scheduler;
        c.pointer = &pointer;
        return c;
    }
};

// One scrub frame: the expansion moves, the controller follows.
void BM_ControllerRecompute(benchmark::State& state)
{
    Panel p;
    p.model.gestures().setIsScrubActive(true);
    double e = 0;
    for (auto _ : state) {
        e = e > 1 ? 0 : e + 0.01;
        p.model.gestures().setScrubExpansion(e);
    }
}
BENCHMARK(BM_ControllerRecompute);

void BM_WarpFollow(benchmark::State& state)
{
    Panel p;
    p.state.setMode(NotchMode::nook);
    BubbleWarp warp;
    warp.pull = QPointF(20, 40);
    p.model.gestures().setScrubWarp(warp);
    QQuickItem space;
    space.setSize(QSizeF(400, 140));
    QQuickItem item(&space);
    item.setPosition(QPointF(40, 30));
    item.setSize(QSizeF(60, 40));
    BubbleWarpContent follow;
    follow.setSource(p.controller->warpSource());
    follow.setTarget(&item);
    follow.setSpace(&space);
    for (auto _ : state)
        benchmark::DoNotOptimize(follow.currentTransform());
}
BENCHMARK(BM_WarpFollow);

// One frame of the drawn outline while the bead blooms: the presented values move, the
// view resizes, reports the pose and builds the path it fills.
void BM_ShapeViewFrame(benchmark::State& state)
{
    Panel p;
    NotchShapeView view;
    view.setViewModel(&p.model);
    view.setPresenter(p.controller->shape());
    p.model.gestures().setIsScrubActive(true);
    double e = 0;
    for (auto _ : state) {
        e = e > 1 ? 0 : e + 0.01;
        p.model.gestures().setScrubExpansion(e); // the controller's recompute, measured alone above
        view.setSize(QSizeF(view.implicitWidth(), view.implicitHeight()));
        benchmark::DoNotOptimize(view.path());
    }
}
BENCHMARK(BM_ShapeViewFrame);

// The same frame at a pose already drawn once.
void BM_ShapeViewFrameAtRest(benchmark::State& state)
{
    Panel p;
    p.model.setHovering(true);
    NotchShapeView view;
    view.setViewModel(&p.model);
    view.setPresenter(p.controller->shape());
    view.setSize(QSizeF(view.implicitWidth(), view.implicitHeight()));
    for (auto _ : state) {
        Q_EMIT p.controller->shape()->presentedChanged();
        benchmark::DoNotOptimize(view.path());
    }
}
BENCHMARK(BM_ShapeViewFrameAtRest);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

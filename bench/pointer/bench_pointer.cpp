// GUI-thread cost of one pointer move over the closed notch: the hit test against the
// notch's outline plus the pointer model's update.
#include "notch/interaction/hover_shield.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/global_input_monitor.h"
#include "platform/pointer_location.h"
#include "support/test_services.h"

#include <QGuiApplication>
#include <QVariant>

#include <benchmark/benchmark.h>

using namespace tarvik;

namespace {

class MovingPointer final : public PointerLocation {
public:
    QPointF location() const override { return at; }
    QPointF at;
};

class QuietMonitor final : public GlobalInputMonitor {
public:
    void setWatchingButtons(bool) override {}
    void setWatchingMotion(bool) override {}
};

void pointerMoveOverNotch(benchmark::State& state)
{
    testing::TestServices services;
    MovingPointer pointer;
    QuietMonitor monitor;
    HoverShield shield(services.scheduler, pointer, &services.screens);
    NotchViewModel::Collaborators c;
    c.scheduler = &services.scheduler;
    c.pointer = &pointer;
    c.inputMonitor = &monitor;
    c.screens = &services.screens;
    c.hoverShield = &shield;
    c.pressedButtons = [] { return Qt::MouseButtons(); };
    c.hapticFeedback = [] {};
    NotchViewModel model(c);
    // A 185 x 32 notch at the top centre of a 1512 x 982 screen.
    const QRectF notch(663.5, 0, 185, 32);
    model.hover().setClosedHoverArea(notch, QVariant(), QSizeF(185, 32), false);
    double x = 0;
    for (auto _ : state) {
        // Sweep across the notch and its edges, in and out.
        pointer.at = QPointF(640 + std::fmod(x, 232.0), 4 + std::fmod(x * 0.37, 40.0));
        x += 1.7;
        model.hover().evaluateClosedPointer();
        services.scheduler.runPending();
    }
}
BENCHMARK(pointerMoveOverNotch)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

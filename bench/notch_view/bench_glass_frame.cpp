// One frame of the glass notch's open animation on a real window (run it on Xvfb with
// LP_NUM_THREADS=2 for llvmpipe): the surface takes the next pose on the GUI thread, the
// frame is synchronised (the painted layers paint there) and then rendered. Reported per
// frame: the GUI thread's share (new state and synchronising) and the render pass up to the
// swap. The glass is our own, or the public glass with TARVIK_GPU_GLASS=0.
#include "notch/glass-views/notch_surface.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tarvik_Notch_GlassPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

const char* kScene = R"QML(
import QtQuick
import Tarvik.Notch.Glass
Rectangle {
    width: 500; height: 220
    color: "#3366aa"
    property alias surface: notch.surface
    ShadowedNotchShapeView { id: notch; x: 50; width: 400; height: 180 }
}
)QML";

NotchSurfaceState openingAt(double pose)
{
    NotchSurfaceState s;
    s.glassLook = true;
    s.notchSize = QSizeF(200, 32);
    s.isShadowed = true;
    s.renderVisible = true;
    s.isHovering = true;
    s.pose = pose;
    s.morph = GlassMorph::fromPose(pose);
    s.targetPose = 1;
    s.engaged = true;
    s.stainLag = pose;
    return s;
}

// Arg 0: the GUI thread's share of a frame; arg 1: its render pass.
void BM_GlassOpenFrame(benchmark::State& state)
{
    const bool render = state.range(0) == 1;
    NotchSurface surface;
    surface.setState(openingAt(0));
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(view.engine());
    component.setData(kScene, QUrl());
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create()));
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    root->setProperty("surface", QVariant::fromValue(&surface));
    root->setParentItem(view.contentItem());
    view.resize(500, 220);
    view.show();

    QElapsedTimer clock;
    clock.start();
    qint64 syncStart = 0, syncTime = 0, renderStart = 0, renderTime = 0;
    QObject::connect(&view, &QQuickWindow::beforeSynchronizing, [&] { syncStart = clock.nsecsElapsed(); });
    QObject::connect(&view, &QQuickWindow::afterSynchronizing, [&] { syncTime = clock.nsecsElapsed() - syncStart; });
    QObject::connect(&view, &QQuickWindow::beforeRendering, [&] { renderStart = clock.nsecsElapsed(); });
    // llvmpipe rasterises when the frame is flushed: the render pass ends with the swap.
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { renderTime = clock.nsecsElapsed() - renderStart; });
    const auto frame = [&] {
        QEventLoop wait;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &wait, &QEventLoop::quit);
        QTimer::singleShot(2000, &wait, &QEventLoop::quit);
        view.update();
        wait.exec();
    };
    for (int i = 0; i < 10; ++i) // the window, its layers and the stain's discs settle
        frame();

    int step = 0;
    for (auto _ : state) {
        const double pose = (step++ % 30) / 29.0;
        const qint64 t0 = clock.nsecsElapsed();
        surface.setState(openingAt(pose));
        const qint64 stateTime = clock.nsecsElapsed() - t0;
        frame();
        const double seconds = 1e-9 * double(render ? renderTime : stateTime + syncTime);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_GlassOpenFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Every pass on the GUI thread, so each is timed where it runs.
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

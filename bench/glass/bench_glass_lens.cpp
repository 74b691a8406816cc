// Frames of the live lens pill and of the progressive blur, each over content that changes
// in every frame so that its capture is made again, on the GUI thread's render loop: from
// the start of rendering to the swap (Qt's OpenGL backend issues its commands when the
// frame ends, so that is where the GPU work is), with the glass (argument 1) and without
// it (0): the difference is the glass's share. Also what a still lens costs.
// Run on Xvfb with llvmpipe: QT_QPA_PLATFORM=xcb LP_NUM_THREADS=2 xvfb-run -a ...

#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/fallback/progressive_blur.h"
#include "glass/renderer/lens/liquid_glass_renderer.h"
#include "glass/renderer/lens/liquid_glass_uniforms.h"
#include "glass/renderer/lens/liquid_lens.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <numeric>

Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

using Clock = std::chrono::steady_clock;

// A 600 x 240 card of stripes with a dot that moves every frame; the pill (240 x 56, in
// the card, so it captures all of it at 0.8) or the blur (330 x 110 over the card's top).
const char* kLensScene = R"QML(
import QtQuick
import Tarvik.Glass
Item {
    width: 640; height: 280
    Item {
        x: 20; y: 20; width: 600; height: 240
        Row { Repeater { model: 60; Rectangle { width: 10; height: 240; color: index % 2 ? "#e8edf2" : "#3a7bd5" } } }
        Text { x: 30; y: 180; text: "12:45"; font.pixelSize: 40; color: "#ffcc33" }
        Rectangle { objectName: "dot"; y: 100; width: 22; height: 22; radius: 11; color: "red" }
        LiquidLensPill { objectName: "glass"; x: 180; y: 80; width: 240; height: 56; cornerRadius: 28 }
    }
}
)QML";

const char* kBlurScene = R"QML(
import QtQuick
import Tarvik.Glass
Item {
    width: 640; height: 280
    Item {
        id: page
        x: 20; y: 20; width: 600; height: 240
        Rectangle { anchors.fill: parent; color: "white" }
        Column { x: 10; y: 6; Repeater { model: 11; Text { text: "The blur is strongest at the top edge " + index; font.pixelSize: 16 } } }
        Rectangle { objectName: "dot"; y: 30; width: 22; height: 22; radius: 11; color: "red" }
    }
    ProgressiveBlurItem { objectName: "glass"; x: 160; y: 20; width: 330; height: 110; source: page }
}
)QML";

struct Stage {
    explicit Stage(const char* qml)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root)
            return;
        window.setColor(Qt::black);
        window.resize(640, 280);
        root->setParentItem(window.contentItem());
        QObject::connect(&window, &QQuickWindow::beforeRendering, &window, [this] { start = Clock::now(); },
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            QOpenGLContext::currentContext()->functions()->glFinish();
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            ++swapped;
        }, Qt::DirectConnection);
        window.show();
    }
    QQuickItem* item(const char* name) const { return root->findChild<QQuickItem*>(QString::fromLatin1(name)); }
    bool waitFrames(int n, int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        const int target = swapped + n;
        while (swapped < target && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return swapped >= target;
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    Clock::time_point start;
    std::vector<double> frames;
    int swapped = 0;
};

void report(benchmark::State& state, const std::vector<double>& frames)
{
    auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    auto quantile = [](std::vector<double> v, std::size_t percent) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, v.size() * percent / 100)];
    };
    state.counters["frame_mean_ms"] = mean(frames);
    state.counters["frame_median_ms"] = quantile(frames, 50);
    state.counters["frame_p95_ms"] = quantile(frames, 95);
}

bool usable(benchmark::State& state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !live_lens::available()) {
        state.SkipWithError("needs OpenGL on X: xvfb-run with QT_QPA_PLATFORM=xcb");
        return false;
    }
    return true;
}

// Moves the dot under the glass each frame, so the capture is made again every time.
void movingFrames(benchmark::State& state, const char* qml)
{
    if (!usable(state))
        return;
    Stage stage(qml);
    QQuickItem* dot = stage.root ? stage.item("dot") : nullptr;
    QQuickItem* glass = dot ? stage.item("glass") : nullptr;
    if (!glass) {
        state.SkipWithError("no scene");
        return;
    }
    glass->setVisible(state.range(0) != 0);
    if (!stage.waitFrames(2)) {
        state.SkipWithError("no frame");
        return;
    }
    stage.frames.clear();
    int n = 0;
    for (auto _ : state) {
        dot->setX(150 + (n++ % 60) * 5);
        if (!stage.waitFrames(1)) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(stage.frames.back() / 1000.0);
    }
    report(state, stage.frames);
}

void BM_LensPillFrameWithCapture(benchmark::State& state) { movingFrames(state, kLensScene); }
BENCHMARK(BM_LensPillFrameWithCapture)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ProgressiveBlurFrame(benchmark::State& state) { movingFrames(state, kBlurScene); }
BENCHMARK(BM_ProgressiveBlurFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A lens over still content: frames drawn and timers held over one second.
void BM_StillLensSecond(benchmark::State& state)
{
    if (!usable(state))
        return;
    Stage stage(kLensScene);
    if (!stage.root || !stage.waitFrames(2)) {
        state.SkipWithError("no frame");
        return;
    }
    int frames = 0, timers = 0;
    for (auto _ : state) {
        const int before = stage.swapped;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        frames += stage.swapped - before;
        auto* pill = qobject_cast<LiquidLensPill*>(stage.item("glass"));
        for (QObject* o : std::initializer_list<QObject*>{pill, pill->view(), stage.root.get()})
            timers += int(QAbstractEventDispatcher::instance()->registeredTimers(o).size());
    }
    state.counters["frames"] = frames;
    state.counters["timers"] = timers;
}
BENCHMARK(BM_StillLensSecond)->Iterations(2)->Unit(benchmark::kMillisecond);

// What the GUI thread does when the pill moves: the uniform block for a frame.
void BM_PackLensUniforms(benchmark::State& state)
{
    LensFrameInputs in;
    in.bounds = {240, 56};
    in.scale = 2;
    in.cornerRadius = 28;
    for (auto _ : state)
        benchmark::DoNotOptimize(packLensUniforms(LiquidGlass::standard(), in));
}
BENCHMARK(BM_PackLensUniforms)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    // One thread for every frame's steps, so each frame's timings are its own.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    glass_graphics::prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

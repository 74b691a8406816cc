// Our native glass: GPU frames of an open notch (640 x 240 with a shadow, a contour slab
// whose field comes from the CPU worker) and of a group of 8 glass buttons over stripes,
// with the glass (argument 1) and without it (0): the difference is the glass's share.
// Then the GUI thread's share: a layout whose slabs did not change, the comparison of
// 16 slabs, and the quads of a notch's glass made anew.
// Run on Xvfb with llvmpipe: QT_QPA_PLATFORM=xcb LP_NUM_THREADS=2 xvfb-run -a ...

#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/native/glass_cover.h"
#include "glass/renderer/native/glass_tree.h"
#include "glass/renderer/native/native_glass_pill_view.h"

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

const char* kStripes = R"QML(
import QtQuick
import Tarvik.Glass
Item {
    width: 700; height: 320
    Row { Repeater { model: 70; Rectangle { width: 10; height: 320; color: index % 2 ? "#e8edf2" : "#3a7bd5" } } }
    NativeGlassPillView { objectName: "glass"; x: 30; y: 20; width: 640; height: 240 }
}
)QML";

// A rounded rectangle as a closed cubic contour.
std::vector<QPointF> roundedContour(double w, double h, double r)
{
    const double k = 0.5522847498 * r;
    auto line = [](QPointF a, QPointF b) { return std::vector<QPointF>{a + (b - a) / 3, a + (b - a) * 2 / 3, b}; };
    std::vector<QPointF> c{{r, 0}};
    auto add = [&c](const std::vector<QPointF>& s) { c.insert(c.end(), s.begin(), s.end()); };
    add(line({r, 0}, {w - r, 0}));
    add({{w - r + k, 0}, {w, r - k}, {w, r}});
    add(line({w, r}, {w, h - r}));
    add({{w, h - r + k}, {w - r + k, h}, {w - r, h}});
    add(line({w - r, h}, {r, h}));
    add({{r - k, h}, {0, h - r + k}, {0, h - r}});
    add(line({0, h - r}, {0, r}));
    add({{0, r - k}, {r - k, 0}, {r, 0}});
    return c;
}

std::vector<GlassSlab> notchSlabs(double w, double h)
{
    GlassSlab s;
    s.width = w;
    s.height = h;
    s.left = 0;
    s.top = 0;
    s.contour = roundedContour(w, h, 40);
    return {s};
}

std::vector<GlassSlab> buttonSlabs(double, double)
{
    std::vector<GlassSlab> out;
    for (int i = 0; i < 8; ++i) {
        GlassSlab s;
        s.width = 64;
        s.height = 36;
        s.cornerRadius = 18;
        s.left = 8 + i * 78;
        s.top = 100;
        out.push_back(s);
    }
    return out;
}

struct NativeStage {
    NativeStage()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kStripes, QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root)
            return;
        glass = root->findChild<NativeGlassPillView*>(QStringLiteral("glass"));
        window.setColor(Qt::black);
        window.resize(700, 320);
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
    bool waitFrames(int n, int ms = 5000)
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
    NativeGlassPillView* glass = nullptr;
    Clock::time_point start;
    std::vector<double> frames;
    int swapped = 0;
};

void reportFrames(benchmark::State& state, const std::vector<double>& frames)
{
    std::vector<double> v = frames;
    std::sort(v.begin(), v.end());
    state.counters["frame_mean_ms"] = v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    state.counters["frame_median_ms"] = v.empty() ? 0.0 : v[v.size() / 2];
    state.counters["frame_p95_ms"] = v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

// Frames that draw the glass again (a new shadow scale each time, no new field).
void glassFrames(benchmark::State& state, GlassSlabsProvider slabs, bool shadow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !glass_capabilities::privateGlassAvailable()) {
        state.SkipWithError("needs OpenGL on X: xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    NativeStage stage;
    if (!stage.glass) {
        state.SkipWithError("no scene");
        return;
    }
    NativeGlassParams p = NativeGlassParams::standard();
    if (shadow)
        p.shadowOpacity = 0.3;
    stage.glass->setParams(p);
    stage.glass->setSlabsProvider(std::move(slabs));
    stage.glass->setVisible(state.range(0) != 0);
    // Room for the CPU field to land before timing.
    stage.waitFrames(3);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stage.glass->update();
    if (!stage.waitFrames(1)) {
        state.SkipWithError("no frame");
        return;
    }
    stage.frames.clear();
    int n = 0;
    for (auto _ : state) {
        stage.glass->setShadowScale(0.5 + 0.5 * (n++ % 2));
        stage.glass->update();
        stage.window.contentItem()->update();
        if (!stage.waitFrames(1)) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(stage.frames.back() / 1000.0);
    }
    reportFrames(state, stage.frames);
}

void BM_NativeNotchFrameWithShadow(benchmark::State& state) { glassFrames(state, notchSlabs, true); }
BENCHMARK(BM_NativeNotchFrameWithShadow)->Arg(0)->Arg(1)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_NativeEightButtonsFrame(benchmark::State& state) { glassFrames(state, buttonSlabs, false); }
BENCHMARK(BM_NativeEightButtonsFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// A layout whose provider answers the slabs it answered before.
void BM_NativeUnchangedSync(benchmark::State& state)
{
    NativeGlassPillView view;
    view.setSize(QSizeF(640, 240));
    view.setSlabsProvider(buttonSlabs);
    view.syncTree();
    for (auto _ : state)
        view.syncTree();
}
BENCHMARK(BM_NativeUnchangedSync)->Unit(benchmark::kMicrosecond);

// Sixteen slabs against a copy that moved by less than the tolerance.
void BM_SixteenSlabCompare(benchmark::State& state)
{
    std::vector<GlassSlab> a = buttonSlabs(0, 0);
    const auto more = buttonSlabs(0, 0);
    a.insert(a.end(), more.begin(), more.end());
    std::vector<GlassSlab> b = a;
    for (GlassSlab& s : b)
        *s.left += 0.05;
    for (auto _ : state)
        benchmark::DoNotOptimize(glass_sync::slabsNearlyEqual(a, b));
}
BENCHMARK(BM_SixteenSlabCompare)->Unit(benchmark::kMicrosecond);

// The quads of an open notch's glass (a contour flat inside, with its shadow) made anew, as
// on a frame of the morph whose outline moved.
void BM_NotchCoverSplit(benchmark::State& state)
{
    SDFField field;
    field.size = QSize(1616, 816); // 640 x 240 points and a margin of 84, at 2 px/pt
    field.pixels.assign(std::size_t(field.size.width()) * std::size_t(field.size.height()) * 4, 0x2000);
    for (int y = 240; y < 576; ++y)
        for (int x = 240; x < 1376; ++x)
            field.pixels[(std::size_t(y) * std::size_t(field.size.width()) + std::size_t(x)) * 4] = 0xffff;
    summarize(field);
    const std::vector<CoverElement> elements{glass_cover::contour(QRectF(-84, -84, 808, 408), &field, 84, -27, 2, 61)};
    double x = 0;
    for (auto _ : state) {
        std::vector<CoverElement> moved = elements;
        moved[0].rect.translate(x, 0);
        moved[0].reached->translate(x, 0);
        for (auto* rects : {&moved[0].body, &moved[0].core})
            for (QRectF& r : *rects)
                r.translate(x, 0);
        x = x > 10 ? 0 : x + 0.5;
        benchmark::DoNotOptimize(glass_cover::split(moved, 84, 2, true));
    }
}
BENCHMARK(BM_NotchCoverSplit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    glass_graphics::prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

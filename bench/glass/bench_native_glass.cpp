// Our GPU glass: the GUI thread's sync and the frame it draws (Xvfb, llvmpipe).

#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_graphics.h"
#include "glass/renderer/backdrop/glass_slab_source.h"
#include "glass/renderer/native/glass_pill_sync.h"
#include "glass/renderer/native/native_glass_pill_view.h"
#include "glass/renderer/sdf/sdf_field_source.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"
#include "platform/wallpaper_source.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

// Times the glass in two halves: the sync of slabs alone, with a renderer that draws nothing, and
// whole window frames drawn with NativeGlassPillView and grabbed as images. The sync benchmarks
// drive GlassPillSync through a slabs provider, while the frame benchmarks hand a GlassSlabSource
// to the view inside a small QML scene. Before they run, main prepares the graphics and installs a
// wallpaper and a field source in the shared GlassEnvironment.
Q_IMPORT_QML_PLUGIN(Tarvik_GlassPlugin)

using namespace tarvik;

namespace {

// Empty callbacks keep GPU work out of the sync timings. The overrides are private, so they are
// reached only through the GlassTreeRenderer interface.
class NullRenderer : public GlassTreeRenderer {
    void cleared() override {}
    void built(const GlassTree&) override {}
    void resized(const GlassTree&) override {}
    void elementConfigured(const GlassTree&, std::size_t) override {}
    void bakeContour(std::size_t, const SDFBakeRequest& r) override { benchmark::DoNotOptimize(r.size); }
    void filterChanged(const GlassTree&) override {}
    void smoothnessChanged(const GlassTree&) override {}
    void lensChanged(double) override {}
};

// Returns 13 points: a start and three per side, the last repeating the first to close the
// outline. Control points sit at thirds, so with a wobble of 0 the sides are straight. At h = 240
// and wobble 0.7 the lower corners move to y = 240.7 while the bottom control points stay at 240.
std::vector<QPointF> notchContour(double w, double h, double wobble)
{
    // Four cubic sides; `wobble` bends the lower corners as a morph does.
    return {{0, 0},         {w / 3, 0},     {2 * w / 3, 0}, {w, 0},     {w, h / 3},     {w, 2 * h / 3}, {w, h + wobble},
            {2 * w / 3, h}, {w / 3, h},     {0, h + wobble}, {0, 2 * h / 3}, {0, h / 3}, {0, 0}};
}

// Circles 44 wide at a pitch of 50, so 6 apart; eight of them span 7 * 50 + 44 = 394.
std::vector<GlassSlab> buttons(int n, double shift)
{
    std::vector<GlassSlab> out;
    for (int i = 0; i < n; ++i) {
        GlassSlab b;
        b.width = 44;
        b.height = 44;
        b.cornerRadius = 22;
        b.left = i * 50 + shift;
        b.top = 0;
        out.push_back(b);
    }
    return out;
}

void BM_UnchangedSync(benchmark::State& state)
{
    NullRenderer renderer;
    GlassPillSync sync(renderer);
    auto list = std::make_shared<const std::vector<GlassSlab>>(buttons(8, 0));
    // Each call hands back the same shared list, not a new copy of the slabs.
    sync.setSlabsProvider([&list](double, double) { return list; });
    // The first sync happens outside the loop, so that the timed ones all repeat a known layout.
    sync.syncTree({400, 44});
    for (auto _ : state)
        sync.syncTree({400, 44});
}
BENCHMARK(BM_UnchangedSync)->Unit(benchmark::kMicrosecond);

void BM_Compare16Slabs(benchmark::State& state)
{
    // Every left edge differs by 0.05, so no pair is exactly equal and the comparison has to apply
    // its tolerance.
    const auto a = buttons(16, 0), b = buttons(16, 0.05);
    for (auto _ : state)
        benchmark::DoNotOptimize(glass_sync::slabsNearlyEqual(a, b));
}
BENCHMARK(BM_Compare16Slabs)->Unit(benchmark::kMicrosecond);

// One frame of the open morph on the GUI thread: a new notch contour each frame.
void BM_OpenMorphSync(benchmark::State& state)
{
    NullRenderer renderer;
    GlassPillSync sync(renderer);
    int frame = 0;
    sync.setSlabsProvider([&frame](double w, double h) {
        GlassSlab s;
        s.width = w;
        s.height = h;
        s.left = 0;
        s.top = 0;
        // The wobble steps through 0, 0.7 up to 6.3 and wraps to 0, so two successive frames never
        // share a contour.
        auto c = notchContour(w, h, (frame % 10) * 0.7);
        s.contour = c;
        return std::make_shared<const std::vector<GlassSlab>>(std::vector<GlassSlab>{s});
    });
    for (auto _ : state) {
        ++frame;
        sync.syncTree({640, 240});
    }
}
BENCHMARK(BM_OpenMorphSync)->Unit(benchmark::kMicrosecond);

// The glass has no size here because frameBench sets it; the alias lets C++ reach it as a property
// of the root.
const char* kFrameScene = R"QML(
import QtQuick
import Tarvik.Glass
Rectangle {
    width: 700; height: 300; color: "black"
    property alias glass: glass
    NativeGlassPillView { id: glass; x: 30; y: 30; cornerRadius: 36 }
}
)QML";

// GPU frame of one glass, redrawn and read back each iteration.
void frameBench(benchmark::State& state, const QSizeF& size, const QVariant& aspect, GlassSlabSource* slabs)
{
    if (!glass_capabilities::privateGlassAvailable()) {
        state.SkipWithError("no GPU glass");
        return;
    }
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.setFlags(Qt::FramelessWindowHint);
    QQmlComponent component(view.engine());
    // The URL only names the inline source; the QML text comes from kFrameScene.
    component.setData(kFrameScene, QUrl(QStringLiteral("qrc:/bench/Frame.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    view.setContent(QUrl(), &component, root);
    auto* glass = root->property("glass").value<NativeGlassPillView*>();
    glass->setSize(size);
    glass->setAspect(aspect);
    if (slabs)
        glass->setSlabsProvider(slabs);
    view.show();
    // Untimed rounds that handle events and draw, so first-frame setup and results delivered
    // through the event loop stay out of the timings.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        view.grabWindow();
    }
    for (auto _ : state) {
        // Marks the glass dirty, since a grab alone would not ask the item to update.
        glass->update();
        benchmark::DoNotOptimize(view.grabWindow());
    }
}

void BM_FrameNotchWithShadow(benchmark::State& state)
{
    QVariantMap aspect{{QStringLiteral("shadowOpacity"), 0.4}, {QStringLiteral("backdropBlurRadius"), 12}};
    GlassSlabSource notch;
    notch.setProvider([](double w, double h) {
        GlassSlab s;
        s.width = w;
        s.height = h;
        s.left = 0;
        s.top = 0;
        auto c = notchContour(w, h, 0);
        s.contour = c;
        return std::vector<GlassSlab>{s};
    });
    // The source is a local passed by address, which works because frameBench destroys its view
    // before returning.
    frameBench(state, {640, 240}, aspect, &notch);
}
BENCHMARK(BM_FrameNotchWithShadow)->Unit(benchmark::kMillisecond);

void BM_FrameEightButtons(benchmark::State& state)
{
    GlassSlabSource group;
    group.setProvider([](double, double) { return buttons(8, 0); });
    frameBench(state, {400, 44}, QVariant(), &group);
}
BENCHMARK(BM_FrameEightButtons)->Unit(benchmark::kMillisecond);

// The frame of the window without glass: the share of the read-back and the clear.
void BM_FrameEmpty(benchmark::State& state)
{
    // The same 700 x 300 as the glass scene, so the read-back covers as many pixels.
    QQuickView view;
    view.resize(700, 300);
    view.show();
    for (int i = 0; i < 5; ++i)
        view.grabWindow();
    for (auto _ : state)
        benchmark::DoNotOptimize(view.grabWindow());
}
BENCHMARK(BM_FrameEmpty)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    glass_graphics::prepare();
    WallpaperSource wallpaper;
    // Bands 8 pixels wide alternate red 40 and 200 (x = 0 to 7 gives 40, 8 to 15 gives 200), and
    // green climbs with y, restarting every 256 rows.
    QImage picture(1512, 982, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x / 8) % 2 ? 200 : 40, y % 256, 120));
    wallpaper.setPicture(picture, WallpaperSource::Kind::desktop);
    GlassEnvironment::instance().install(nullptr, &wallpaper);
    // Declared before the field source that uses it, so it is destroyed after it.
    SDFScratchWorker worker;
    SDFFieldSource fields(nullptr, worker);
    GlassEnvironment::instance().installFieldSource(&fields);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The environment is reached through a static accessor and the field source is a local of
    // main, so the pointer is cleared before that local goes away.
    GlassEnvironment::instance().installFieldSource(nullptr);
    return 0;
}

#include "fake_scheduler.h"
#include "glass/renderer/backdrop/contour_sdf_baker.h"
#include "glass/renderer/backdrop/glass_environment.h"
#include "glass/renderer/backdrop/glass_material.h"
#include "glass/renderer/backdrop/sdf_field_texture.h"
#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "glass/renderer/sdf/sdf_bake_request.h"
#include "glass/renderer/sdf/sdf_scratch.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"
#include "platform/desktop_settings.h"
#include "platform/wallpaper_source.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <future>

using namespace tarvik;

namespace {

// A rounded rectangle as a closed cubic contour (4 arcs, 4 straight segments).
std::vector<QPointF> roundedRect(double w, double h, double r)
{
    const double k = 0.5522847498 * r;
    std::vector<QPointF> c{{r, 0}};
    auto line = [&](QPointF to) {
        const QPointF from = c.back();
        c.insert(c.end(), {from + (to - from) / 3, from + 2 * (to - from) / 3, to});
    };
    line({w - r, 0});
    c.insert(c.end(), {{w - r + k, 0}, {w, r - k}, {w, r}});
    line({w, h - r});
    c.insert(c.end(), {{w, h - r + k}, {w - r + k, h}, {w - r, h}});
    line({r, h});
    c.insert(c.end(), {{r - k, h}, {0, h - r + k}, {0, h - r}});
    line({0, r});
    c.insert(c.end(), {{0, r - k}, {r - k, 0}, {r, 0}});
    return c;
}

SDFBakeRequest request(double w, double h, double margin)
{
    SDFBakeRequest r;
    r.contour = roundedRect(w, h, std::min(w, h) / 4);
    r.size = {w, h};
    r.zeroValueDistance = margin;
    r.oneValueDistance = -36;
    return r;
}

// Bakes on a worker thread, as the glass does; the wait is part of the hand-over.
void BM_CpuContourField(benchmark::State& state)
{
    const SDFBakeRequest r = request(double(state.range(0)), double(state.range(1)), double(state.range(2)));
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    SDFScratch scratch;
    for (auto _ : state) {
        std::promise<bool> done;
        pool.start([&] { done.set_value(scratch.contourField(r)); });
        benchmark::DoNotOptimize(done.get_future().get());
    }
    state.SetLabel(QStringLiteral("%1x%2 px").arg(scratch.width()).arg(scratch.height()).toStdString());
}
BENCHMARK(BM_CpuContourField)
    ->Args({48, 48, 18})
    ->Args({200, 36, 80})
    ->Args({600, 200, 8})
    ->Args({600, 200, 80})
    ->Args({600, 200, 160})
    ->Unit(benchmark::kMillisecond);

// What the worker adds to each field it bakes: the summary that says where the glass over it
// is flat and where it may cover.
void BM_FieldSummary(benchmark::State& state)
{
    const SDFBakeRequest r = request(double(state.range(0)), double(state.range(1)), double(state.range(2)));
    SDFScratch scratch;
    if (!scratch.contourField(r)) {
        state.SkipWithError("no field");
        return;
    }
    SDFField field;
    field.size = QSize(scratch.width(), scratch.height());
    field.pixels.assign(scratch.pixels(), scratch.pixels() + std::size_t(scratch.width()) * scratch.height() * 4);
    for (auto _ : state)
        summarize(field);
    state.SetLabel(QStringLiteral("%1x%2 px").arg(scratch.width()).arg(scratch.height()).toStdString());
}
BENCHMARK(BM_FieldSummary)->Args({48, 48, 18})->Args({600, 200, 80})->Args({600, 200, 160})->Unit(benchmark::kMillisecond);

// The graphics pass at the same sizes (forced on a software renderer, where the CPU path
// is what runs): render, wait and read back on the GUI thread.
void BM_GpuContourField(benchmark::State& state)
{
    testing::FakeScheduler scheduler;
    ContourSDFBaker::Options options;
    options.allowSoftwareRenderer = true;
    const auto baker = ContourSDFBaker::create(scheduler, options);
    if (!baker) {
        state.SkipWithError("no OpenGL");
        return;
    }
    SDFBakeRequest r = request(double(state.range(0)), double(state.range(1)), double(state.range(2)));
    double nudge = 0;
    for (auto _ : state) {
        r.oneValueDistance = -36 - (nudge += 1e-6); // a new key: no cached answer
        benchmark::DoNotOptimize(baker->bakeImage(r));
    }
    const QSize px = r.pixelSize().value_or(QSize());
    state.SetLabel(QStringLiteral("%1x%2 px on %3").arg(px.width()).arg(px.height()).arg(QString::fromLatin1(baker->renderer())).toStdString());
}
BENCHMARK(BM_GpuContourField)
    ->Args({48, 48, 18})
    ->Args({200, 36, 80})
    ->Args({600, 200, 8})
    ->Args({600, 200, 80})
    ->Args({600, 200, 160})
    ->Unit(benchmark::kMillisecond);

// Handing a finished field over: its 16-bit upload into the element's texture.
void BM_UploadField(benchmark::State& state)
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    if (!context.create()) {
        state.SkipWithError("no OpenGL");
        return;
    }
    surface.setFormat(context.format());
    surface.create();
    context.makeCurrent(&surface);
    const SDFBakeRequest r = request(double(state.range(0)), double(state.range(1)), double(state.range(2)));
    SDFScratch scratch;
    scratch.contourField(r);
    SDFField field;
    field.size = QSize(scratch.width(), scratch.height());
    field.pixels.assign(scratch.pixels(), scratch.pixels() + std::size_t(scratch.width()) * scratch.height() * 4);
    unsigned texture = 0;
    for (auto _ : state) {
        texture = sdf_texture::uploadField(field, texture);
        context.functions()->glFinish();
    }
    context.functions()->glDeleteTextures(1, &texture);
    state.SetLabel(QStringLiteral("%1x%2 px").arg(field.size.width()).arg(field.size.height()).toStdString());
}
BENCHMARK(BM_UploadField)->Args({48, 48, 18})->Args({600, 200, 80})->Unit(benchmark::kMicrosecond);

void BM_PackContour511(benchmark::State& state)
{
    SDFBakeRequest r = request(300, 200, 40);
    // 15 strongly curved segments of 32 points and one straight: 482 + points, under 511.
    r.contour = {{0, 0}};
    for (int i = 0; i < 15; ++i)
        r.contour.insert(r.contour.end(), {{0, 300}, {300, 300}, {300, 0}});
    r.contour.insert(r.contour.end(), {{200, 0}, {100, 0}, {0, 0}});
    ContourSDFPacker packer;
    for (auto _ : state)
        benchmark::DoNotOptimize(packer.pack(r, false, 0));
    state.SetLabel(std::to_string(packer.poly().size() / 2) + " points");
}
BENCHMARK(BM_PackContour511)->Unit(benchmark::kMicrosecond);

void BM_NativeParamsForHeightAndCompare(benchmark::State& state)
{
    const LiquidGlassSettings s = LiquidGlassSettings::defaults(LiquidSurface::floatables);
    const NativeGlassParams held = s.nativeParams(44);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.nativeParams(44) == held);
}
BENCHMARK(BM_NativeParamsForHeightAndCompare)->Unit(benchmark::kMicrosecond);

void BM_DeriveGlassSettings(benchmark::State& state)
{
    LiquidBasicSettings b = LiquidBasicSettings::defaults(LiquidSurface::floatables);
    b.thickness = 0.8;
    b.refraction = 0.3;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.glassSettings(LiquidSurface::floatables));
}
BENCHMARK(BM_DeriveGlassSettings)->Unit(benchmark::kMicrosecond);

// What a material pane costs per frame while it is resized: its rounded shape filled with
// the blurred wallpaper under it and the veil, at 600 x 200 points (scale 1).
void BM_MaterialPaneResize(benchmark::State& state)
{
    QImage wallpaper(1512, 982, QImage::Format_RGB32);
    for (int y = 0; y < wallpaper.height(); ++y)
        for (int x = 0; x < wallpaper.width(); ++x)
            wallpaper.setPixel(x, y, qRgb(x % 256, y % 256, 128));
    MaterialSample sample;
    sample.picture = BlurredWallpaperCache::blurred(wallpaper.scaled(378, 245), 5);
    sample.originOnScreen = {400, 0};
    sample.pictureScale = 0.25;
    QImage target(600, 200, QImage::Format_ARGB32_Premultiplied);
    int frame = 0;
    for (auto _ : state) {
        const QRectF rect(0, 0, 560 + (frame++ % 40), 200);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect, 24, 24);
        glass_material::paint(painter, sample, shape, GlassMaterialKind::ultraThin, rect);
    }
}
BENCHMARK(BM_MaterialPaneResize)->Unit(benchmark::kMillisecond);

// Once per wallpaper, screen and radius, on a worker: a 1512 x 982 screen at a quarter.
void BM_BlurScreenWallpaper(benchmark::State& state)
{
    QImage wallpaper(1512, 982, QImage::Format_RGB32);
    wallpaper.fill(qRgb(40, 90, 200));
    for (auto _ : state) {
        const QImage small = wallpaper.scaled(378, 245, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(BlurredWallpaperCache::blurred(small, 5));
    }
}
BENCHMARK(BM_BlurScreenWallpaper)->Unit(benchmark::kMillisecond);

// A material's new sample on the GUI thread when an ancestor moves it (a scrub slides the
// notch): where it lies on its screen and the screen's blurred picture from the cache.
void BM_MaterialResample(benchmark::State& state)
{
    QImage picture(1512, 982, QImage::Format_RGB32);
    picture.fill(qRgb(40, 90, 200));
    WallpaperSource wallpaper;
    wallpaper.setPicture(picture, WallpaperSource::Kind::desktop);
    DesktopSettings settings;
    GlassEnvironment::instance().install(&settings, &wallpaper);
    {
        QQuickWindow window;
        QQuickItem scrub(window.contentItem());
        QQuickItem notch(&scrub);
        notch.setPosition({500, 0});
        notch.setSize({300, 40});
        // The first sample starts the blur on a worker; wait for it to land.
        QEventLoop wait;
        QObject::connect(&BlurredWallpaperCache::shared(), &BlurredWallpaperCache::ready, &wait, &QEventLoop::quit);
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        if (glass_material::sample(notch, GlassMaterialKind::ultraThin).picture.isNull())
            wait.exec();
        int frame = 0;
        if (glass_material::sample(notch, GlassMaterialKind::ultraThin).picture.isNull())
            state.SkipWithError("no blurred picture");
        else
            for (auto _ : state) {
                scrub.setX(frame++ % 100);
                benchmark::DoNotOptimize(glass_material::sample(notch, GlassMaterialKind::ultraThin));
            }
    }
    GlassEnvironment::instance().install(nullptr, nullptr);
}
BENCHMARK(BM_MaterialResample)->Unit(benchmark::kMicrosecond);

// The screen's part of the desktop's wallpaper, once per new wallpaper on a worker.
void BM_WallpaperCrop(benchmark::State& state)
{
    QImage picture(3024, 1964, QImage::Format_RGB32);
    picture.fill(qRgb(40, 90, 200));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WallpaperSource::crop(picture, WallpaperSource::Kind::perScreen, QRect(0, 0, 1512, 982), 2.0));
}
BENCHMARK(BM_WallpaperCrop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the graphics pass needs a display
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The per-frame costs of a glass button group: the springs, the warped outline and its
// transform, the goo of one fused pair, the native slabs and one skin picture.
#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_button_skin.h"
#include "glass/buttons/glass_native_output.h"
#include "glass/buttons/glass_warp_shape.h"
#include "manual_frame_clock.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <benchmark/benchmark.h>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

struct Group {
    // The clock and timers come before the model, which is built from them, so they are destroyed
    // after it.
    ManualClock clock;
    ManualTimers timers;
    std::unique_ptr<GlassButtonGroupModel> model;
    std::vector<QUuid> ids;
    QHash<QUuid, QRectF> rects;

    // `n` buttons 40 x 28 in a row, `gap` apart, pressed and grown for `frames` frames.
    Group(int n, double gap, int frames = 60)
    {
        GlassGroupDeps deps;
        deps.clock = &clock;
        deps.makeTimer = timers.factory();
        model = std::make_unique<GlassButtonGroupModel>(deps);
        for (int i = 0; i < n; ++i) {
            const QUuid id = QUuid::createUuid();
            ids.push_back(id);
            // With n = 4 and gap = 4 the buttons start at 0, 44, 88 and 132 and end at 172, inside
            // the 200-wide area that benchmark passes.
            rects.insert(id, QRectF(i * (40 + gap), 0, 40, 28));
            model->rects.insert(id, rects.value(id));
            model->setEngaged(id, true, 28);
        }
        // The default of 60 steps at 1/120 s simulates half a second of growth; 0 leaves the
        // springs at their start.
        for (int i = 0; i < frames; ++i)
            model->step(1.0 / 120, i / 120.0);
    }
};

NativeGlassParams params()
{
    NativeGlassParams p = NativeGlassParams::standard();
    p.sdfSmoothness = 2;
    return p;
}

void BM_StepEightMovingButtons(benchmark::State& state)
{
    Group g(8, 8, 0);
    double t = 0;
    for (auto _ : state) {
        // Moves by the same 1/120 s that is passed to step. The pointer swings between x = 10 and
        // x = 30, so it stays within the button's 40 while its target keeps changing.
        t += 1.0 / 120;
        // A drag keeps every pull moving.
        for (const QUuid& id : g.ids)
            g.model->movePointer(id, QPointF(20 + 10 * std::sin(t * 7), 14), 28);
        benchmark::DoNotOptimize(g.model->step(1.0 / 120, t));
    }
}
BENCHMARK(BM_StepEightMovingButtons)->Unit(benchmark::kMicrosecond);

void BM_WarpShape(benchmark::State& state)
{
    GlassWarpShape shape;
    shape.warp.pull = QPointF(6, -2);
    shape.warp.pinned = true;
    shape.warp.pinInset = 1.5;
    // The 80 x 68 rectangle measured below is a 40 x 28 button with this margin on each side.
    shape.margin = 20;
    shape.outset = 1.6;
    shape.buttonSigma = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(shape.path(QRectF(0, 0, 80, 68)));
}
BENCHMARK(BM_WarpShape)->Unit(benchmark::kMicrosecond);

void BM_WarpEffect(benchmark::State& state)
{
    GlassWarpEffect effect;
    effect.warp.pull = QPointF(6, -2);
    effect.atCenter = true;
    effect.buttonSigmaOutset = 1.6;
    for (auto _ : state)
        benchmark::DoNotOptimize(effect.transform({40, 28}));
}
BENCHMARK(BM_WarpEffect)->Unit(benchmark::kMicrosecond);

void BM_FusedPairSplices(benchmark::State& state)
{
    // A 40 x 28 button grown by 1.6 on each side, with half its height as the radius. The second
    // starts at 44 - 1.6 = 42.4 and the first ends at 41.6, so the grown shapes are 0.8 apart and
    // only a bridge can join them.
    GlassGooLink::LinkEnd a{QRectF(-1.6, -1.6, 43.2, 31.2), 15.6, {}, 1};
    GlassGooLink::LinkEnd b{QRectF(42.4, -1.6, 43.2, 31.2), 15.6, {}, 1};
    const GlassGooLink link(true);
    // Checked before the timing, since a pair that doesn't fuse would give a figure for different
    // work. After SkipWithError the loop below doesn't run.
    if (!link.splices(a, b).first || !link.splices(a, b).first->bridge)
        state.SkipWithError("the pair does not fuse");
    for (auto _ : state)
        benchmark::DoNotOptimize(link.splices(a, b));
}
BENCHMARK(BM_FusedPairSplices)->Unit(benchmark::kMillisecond);

void BM_NativeOutputFourFused(benchmark::State& state)
{
    Group g(4, 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(glass_native::nativeOutput(*g.model, g.ids, g.rects, {}, params(), {200, 40}));
    // One entry is expected for each of the four buttons; otherwise the time would not stand for a
    // fused group.
    if (g.model->gooSkins.size() != 4)
        state.SkipWithError("the buttons do not fuse");
}
BENCHMARK(BM_NativeOutputFourFused)->Unit(benchmark::kMillisecond);

void BM_NativeOutputEightUnlinked(benchmark::State& state)
{
    // A gap of 30 keeps the buttons apart; the row ends at 7 * 70 + 40 = 530, inside the 600
    // passed as the width.
    Group g(8, 30);
    for (auto _ : state)
        benchmark::DoNotOptimize(glass_native::nativeOutput(*g.model, g.ids, g.rects, {}, params(), {600, 40}));
}
BENCHMARK(BM_NativeOutputEightUnlinked)->Unit(benchmark::kMillisecond);

void BM_SkinPaint(benchmark::State& state)
{
    const double w = double(state.range(0)), h = double(state.range(1));
    Group g(1, 0);
    // Puts the pointer off centre, at 30 % of the width and half the height.
    g.model->movePointer(g.ids[0], QPointF(w * 0.3, h * 0.5), h);
    GlassSkinLook look;
    look.model = g.model.get();
    look.id = g.ids[0];
    look.height = h;
    look.tint = QColor::fromRgbF(0.36f, 0.63f, 1, 0.6f);
    look.hoverOpacity = 0.5;
    look.lightOpacity = 1;
    look.devicePixelRatio = 2;
    // Leaves 40 points for what is painted around the button, at two pixels per point: 120 x 40
    // becomes 320 x 160 pixels. The ratio set below lets the painter go on working in points.
    QImage image(int((w + 40) * 2), int((h + 40) * 2), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Part of the measured time, but needed: the skin is translucent and would build up over
        // the previous round's picture.
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintGlassButtonSkin(p, QRectF(0, 0, w + 40, h + 40), look);
    }
}
BENCHMARK(BM_SkinPaint)->Args({28, 28})->Args({120, 40})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Created first, so that Qt takes its own options out of argv before the benchmark library
    // reads the rest.
    QGuiApplication app(argc, argv);
    // Qt's raster engine hands tall fills to the thread pool; on a busy machine waking it
    // costs more than the fill. TARVIK_BENCH_ONE_THREAD=1 measures the painting alone.
    if (qEnvironmentVariableIsSet("TARVIK_BENCH_ONE_THREAD"))
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

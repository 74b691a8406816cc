// The warped outline and its transform, the rectangle list, the backdrop's path and panes,
// and the native slabs built from a group's states.
#include "glass/buttons/glass_button_backdrop.h"
#include "glass/buttons/glass_button_group_model.h"
#include "glass/buttons/glass_native_output.h"
#include "glass/buttons/glass_press_motion.h"
#include "glass/buttons/glass_warp_shape.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "manual_frame_clock.h"

#include <QTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik;
using namespace tarvik::testing;

namespace {

using tarvik::testing::kNaN;

// Keep a Group where it was built: the model is handed the address of clock, and the timer factory
// captures the address of timers. Both are declared before model, so they are destroyed after it.
struct Group {
    ManualClock clock;
    ManualTimers timers;
    std::unique_ptr<GlassButtonGroupModel> model;
    Group()
    {
        GlassGroupDeps deps;
        deps.clock = &clock;
        deps.makeTimer = timers.factory();
        model = std::make_unique<GlassButtonGroupModel>(deps);
    }
    // Pressed and settled, at a nominal height of 0 so the glass keeps its laid-out size.
    void pressFlat(const QUuid& id)
    {
        // The ticker does nothing by itself here, so engaging only sets the target; the loop below
        // plays the motion.
        model->setEngaged(id, true, 0.0);
        // At most 200 frames of 1/120 s, about 1.7 s of virtual time, and fewer once the ticker
        // stops by itself. The clock moves before the frame fires, so that the frame sees time
        // passed. timers.last is read only while the ticker runs, as it is null until the factory
        // has made a timer.
        for (int i = 0; i < 200 && model->ticker().isRunning(); ++i) {
            clock.advance(1.0 / 120);
            timers.last->fire();
        }
    }
};

NativeGlassParams paramsWithSdf(double sdf)
{
    NativeGlassParams p = NativeGlassParams::standard();
    p.sdfSmoothness = sdf;
    return p;
}

} // namespace

// No slot leaves state for another: there are no members, and a test that needs a model builds its
// own Group. Qt Test runs a slot once per row of the slot with the same name plus _data.
class TestGlassButtonGeometry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outlineHas144PointsAndGrowsWithItsOutset()
    {
        GlassWarpShape shape;
        // The outset pushes the outline out on both sides: x runs from 0 - 2 to 60 + 2, and the
        // height becomes 28 + 4 = 32, which gives the end radius of 16.
        shape.outset = 2;
        const Contour c = shape.contour(QRectF(0, 0, 60, 28));
        QCOMPARE(c.size(), std::size_t(144));
        double minX = 1e9, maxX = -1e9;
        for (const QPointF& p : c) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
        }
        QCOMPARE(minX, -2.0);
        QCOMPARE(maxX, 62.0);
        // Capsule ends: the top edge starts at the radius, 14 + 2.
        QCOMPARE(c.back(), QPointF(14 + 2 - 2, -2));

        shape.outset = 0;
        // The margin works inwards: 60 x 28 becomes 52 x 20 at (4, 4), the radius drops to 10, and
        // the last point lies at x = 4 + 10.
        shape.margin = 4;
        QCOMPARE(shape.contour(QRectF(0, 0, 60, 28)).back(), QPointF(4 + 10, 4));
        // Taking 30 from both sides leaves a width of 0 and a negative height. Contour and path
        // must both come back empty, not turned inside out.
        shape.margin = 30; // nothing left inside
        QVERIFY(shape.contour(QRectF(0, 0, 60, 28)).empty());
        QVERIFY(shape.path(QRectF(0, 0, 60, 28)).isEmpty());
    }

    void aRadiusThatIsNotANumberGivesSquareCorners()
    {
        // The radius counts as 0, so the last point falls on the corner itself. The outline still
        // has its 24 points and none of them may pick up the NaN.
        const Contour c = roundedRectCubicOutline(40, 20, kNaN);
        QCOMPARE(c.back(), QPointF(0, 0));
        QCOMPARE(c.size(), std::size_t(24));
    }

    void warpRadiiFollowTheButton()
    {
        // The expected sizes fit 1.15 x width and 1.4 x height: 40 x 1.15 = 46 and 28 x 1.4 =
        // 39.2.
        QCOMPARE(buttonWarpRadii({40, 28}), QSizeF(46, 39.2));
        // By the same factors a 10 pt square would get 11.5 and 14; both are raised to the floor
        // of 28.
        QCOMPARE(buttonWarpRadii({10, 10}), QSizeF(28, 28));
        GlassWarpEffect byOutset;
        byOutset.warp.pull = QPointF(4, 1);
        byOutset.buttonSigmaOutset = 3;
        GlassWarpEffect bySigma = byOutset;
        // The copy still carries the outset, so it is cleared to leave sigma as the one source of
        // the radii.
        bySigma.buttonSigmaOutset.reset();
        // What an outset of 3 should come to: 40 x 28 grows to 46 x 34, then 46 x 1.15 = 52.9 and
        // 34 x 1.4 = 47.6.
        bySigma.sigma = QSizeF(52.9, 47.6);
        QVERIFY(qFuzzyCompare(byOutset.transform({40, 28}).m31(), bySigma.transform({40, 28}).m31()));
        QVERIFY(qFuzzyCompare(byOutset.transform({40, 28}).m11(), bySigma.transform({40, 28}).m11()));
    }

    void effectMapsItsPointOntoTheWarp()
    {
        GlassWarpEffect effect;
        effect.warp.pull = QPointF(6, -3);
        effect.sigma = buttonWarpRadii({40, 28});
        const QTransform t = effect.transform({40, 28});
        // The field has to be set up like the effect for the two to be comparable: no fade, no
        // adaptive radii, and the same fixed radii as the effect's sigma.
        BubbleWarpFieldOptions options;
        options.topFade = false;
        options.adaptive = false;
        options.fixedRadii = buttonWarpRadii({40, 28});
        const auto field = makeBubbleWarpField({40, 28}, effect.warp.pull, false, 0, options);
        QVERIFY(field);
        const QPointF centre(20, 14);
        const QPointF mapped = t.map(centre);
        const QPointF expected = centre + bubbleWarpOffset(centre, *field);
        // The two results come by different arithmetic, so they are compared within a small
        // absolute tolerance, not for equality.
        QVERIFY(std::abs(mapped.x() - expected.x()) < 1e-9 && std::abs(mapped.y() - expected.y()) < 1e-9);

        // A pull this small is dropped altogether and gives the exact identity, not a transform
        // that is nearly one.
        effect.warp.pull = QPointF(0.005, -0.005);
        QVERIFY(effect.transform({40, 28}).isIdentity());
    }

    void pressMotionScalesAndBends()
    {
        GlassButtonState s;
        QVERIFY(glass_press_motion::transform(s, {40, 28}).isIdentity());
        s.press = 1;
        const QTransform full = glass_press_motion::transform(s, {40, 28});
        // A full press scales by 1.07 about the button's centre: (20, 14) stays put, while the
        // left edge moves from 0 to 20 - 20 x 1.07 = -1.4.
        QVERIFY(std::abs(full.m11() - 1.07) < 1e-12);
        QCOMPARE(full.map(QPointF(20, 14)), QPointF(20, 14));
    }

    void rectListsInterpolateOnlyAtEqualLength()
    {
        const GlassRectList a({QRectF(0, 0, 10, 10)});
        const GlassRectList b({QRectF(10, 0, 20, 10)});
        // Halfway, x goes from 0 to 5 and the width from 10 to 15; y and height are equal in both
        // lists and stay.
        QCOMPARE(GlassRectList::interpolated(a, b, 0.5).rects(), (std::vector<QRectF>{QRectF(5, 0, 15, 10)}));
        const GlassRectList two({QRectF(10, 0, 20, 10), QRectF(40, 0, 20, 10)});
        // A button appeared: the target shows at once.
        QCOMPARE(GlassRectList::interpolated(a, two, 0.5).rects(), two.rects());
        // Lists of one and two rectangles have no difference value by value, so the result is
        // flagged as absolute.
        QVERIFY((two - a).absolute);
        GlassRectList partial;
        // Four values make a rectangle. The first four give one, and the two left over are
        // ignored.
        partial.values = {1, 2, 3, 4, 5, 6};
        QCOMPARE(partial.rects().size(), std::size_t(1));
        QVERIFY(GlassRectList().rects().empty());
    }

    void backdropKeepsUsableRectsInButtonOrder()
    {
        Group g;
        const QUuid a = QUuid::fromString(QStringLiteral("{aaaaaaaa-0000-0000-0000-000000000000}"));
        const QUuid b = QUuid::fromString(QStringLiteral("{0bbbbbbb-0000-0000-0000-000000000000}"));
        const QUuid thin = QUuid::createUuid(), broken = QUuid::createUuid();
        GlassButtonFrames frames;
        frames.insert(a, {QRectF(0, 0, 40, 28), 28, {}});
        frames.insert(b, {QRectF(50, 0, 40, 28), 28, {}});
        // Dropped for its width of 0.5 pt; the next one is dropped because its x is not a number.
        frames.insert(thin, {QRectF(0, 0, 0.5, 28), 28, {}});
        frames.insert(broken, {QRectF(kNaN, 0, 40, 28), 28, {}});
        const GlassButtonBackdrop backdrop(*g.model, frames, {});
        const auto layout = backdrop.layout();
        // The order comes from the ids, not from insertion: b starts with 0b and sorts before a,
        // which starts with aa, though a went in first.
        QCOMPARE(layout.ids, (std::vector<QUuid>{b, a}));
        // layout() also writes to the model: the rectangles it kept, two of the four, replace what
        // was stored there.
        QCOMPARE(g.model->rects.size(), 2);
        QVERIFY(!g.model->rects.contains(thin));

        GlassButtonFrames none;
        // Laying out no frames must empty the model's rectangles too, or buttons that are gone
        // would linger there.
        GlassButtonBackdrop(*g.model, none, {}).layout();
        QVERIFY(g.model->rects.isEmpty());
    }

    void pathDecision_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("reduceTransparency");
        QTest::addColumn<bool>("contrast");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("native");
        QTest::addColumn<bool>("lens");
        QTest::newRow("glass, four") << true << false << false << 4 << true << true;
        // Five buttons are one too many for the live lens, but the native glass stays. The three
        // rows below lose both, each for a single reason.
        QTest::newRow("glass, five") << true << false << false << 5 << true << false;
        QTest::newRow("reduce transparency") << true << true << false << 1 << false << false;
        QTest::newRow("contrast") << true << false << true << 1 << false << false;
        QTest::newRow("no glass") << false << false << false << 1 << false << false;
    }
    void pathDecision()
    {
        QFETCH(bool, available);
        QFETCH(bool, reduceTransparency);
        QFETCH(bool, contrast);
        QFETCH(int, buttons);
        QFETCH(bool, native);
        QFETCH(bool, lens);
        // Three bools filled by position: available, reduce transparency, contrast. Swapping two
        // would still compile and test the wrong case.
        const GlassButtonBackdrop::Flags f{available, reduceTransparency, contrast};
        QCOMPARE(GlassButtonBackdrop::usesNativeGlass(f), native);
        QCOMPARE(GlassButtonBackdrop::liveLens(f, std::size_t(buttons)), lens);
    }

    void panesGrowWithTheirButtons_data()
    {
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("plain") << false << QColor::fromRgbF(1, 1, 1, 0.12);
        QTest::newRow("reduce transparency") << true << QColor::fromRgbF(0, 0, 0, 0.6);
    }
    void panesGrowWithTheirButtons()
    {
        QFETCH(bool, accessible);
        QFETCH(QColor, fill);
        Group g;
        const QUuid id = QUuid::createUuid();
        g.model->setEngaged(id, true, 80); // 80 pt counts as 56
        GlassButtonFrames frames;
        frames.insert(id, {QRectF(10, 10, 40, 30), 80, 4.0});
        // Native glass is marked unavailable in both rows, so only the reduce transparency flag
        // differs and decides the fill.
        const GlassButtonBackdrop backdrop(*g.model, frames, {false, accessible, false});
        const auto layout = backdrop.layout();
        // No frame has been fired since the button was engaged, so the pane still has its laid-out
        // rectangle.
        auto panes = backdrop.publicPanes(layout.ids, layout.rects.rects());
        QCOMPARE(panes.size(), std::size_t(1));
        QCOMPARE(panes[0].rect, QRectF(10, 10, 40, 30)); // grow still 0
        QCOMPARE(panes[0].fill, fill);
        QCOMPARE(panes[0].cornerRadius, 4.0);
        QVERIFY(!panes[0].lens);

        // A deep shrink counts as -0.5: 0.5 x 56 x 0.085 on each side.
        QCOMPARE(glass_buttons::growPadding(-2, 80), -0.5 * 56 * 0.085);
    }

    void memoHoldsWithinATenthOfAPoint()
    {
        Group g;
        const QUuid id = QUuid::createUuid();
        GlassNativeMemoKey a;
        a.ids = {id};
        a.rects = {QRectF(0, 0, 40, 28)};
        a.heights = {28};
        a.radii = {std::nullopt};
        a.container = QSizeF(100, 40);
        GlassNativeMemoKey b = a;
        b.rects = {QRectF(0.05, 0, 40, 28)};
        QVERIFY(a == b);
        // The limit itself is outside: 0.05 pt still matches, 0.1 pt does not.
        b.rects = {QRectF(0.1, 0, 40, 28)};
        QVERIFY(!(a == b));
        b = a;
        // The tick has no tolerance; a key from another model step never matches.
        b.tick = 1;
        QVERIFY(!(a == b));
        b = a;
        // NaN is unequal to itself, so keys that both hold it differ, and such an output is built
        // anew instead of being reused.
        b.params.sdfSmoothness = kNaN;
        a.params.sdfSmoothness = kNaN;
        QVERIFY(!(a == b));

        // The memo is reused until the model moves on.
        QHash<QUuid, QRectF> rects{{id, QRectF(0, 0, 40, 28)}};
        const auto settings = LiquidGlassSettings::defaults(LiquidSurface::floatables);
        const GlassNativeOutput* first = &glass_native::memoizedOutput(*g.model, {id}, rects, {}, settings, {100, 40});
        rects[id] = QRectF(0.05, 0, 40, 28);
        QCOMPARE(&glass_native::memoizedOutput(*g.model, {id}, rects, {}, settings, {100, 40}), first);
        // Copied out before the step, because the next call replaces the memo's key.
        const qint64 key = g.model->nativeMemo->first.tick;
        // One step raises the tick by exactly one. The rectangles have not moved since the last
        // call, so the tick alone makes the memo renew itself.
        g.model->step(0.01, 0);
        glass_native::memoizedOutput(*g.model, {id}, rects, {}, settings, {100, 40});
        QCOMPARE(g.model->nativeMemo->first.tick, key + 1);
    }

    void oneButtonMakesOneSlab()
    {
        Group g;
        const QUuid id = QUuid::createUuid();
        g.pressFlat(id);
        const QHash<QUuid, QRectF> rects{{id, QRectF(10, 5, 40, 30)}};
        const GlassNativeOutput out =
            glass_native::nativeOutput(*g.model, {id}, rects, {}, paramsWithSdf(4), QSizeF(100, 40));
        QCOMPARE(out.slabs.size(), std::size_t(1));
        const GlassSlab& slab = out.slabs[0];
        // The slab reaches 20 pt past the button on all sides: 40 + 2 x 20 = 80 wide and 30 + 2 x
        // 20 = 70 high.
        QCOMPARE(slab.width, 80.0);
        QCOMPARE(slab.height, 70.0);
        // Slab positions are measured in a design that has a 26 pt border around the container, so
        // left is 10 - 20 + 26 = 16 and top is 11.
        QCOMPARE(*slab.left, 10.0 - 20 + 26);
        QCOMPARE(*slab.top, 5.0 - 20 + 26);
        QCOMPARE(out.params.sdfSmoothness, 10.5); // 0.35 x 30 beats 4
        QCOMPARE(out.smoothness, 10.5);           // fully active: 1 + 1 x (10.5 - 1)
        // The container with that border on both sides: 100 + 52 by 40 + 52.
        QCOMPARE(out.design, QSizeF(152, 92));
        QVERIFY(slab.contour && slab.contour->size() > 100);

        // A nominal height that is no number counts as the rectangle's.
        const GlassButtonFrames frames{{id, {rects[id], kNaN, {}}}};
        const GlassNativeOutput guarded =
            glass_native::nativeOutput(*g.model, {id}, rects, frames, paramsWithSdf(4), QSizeF(100, 40));
        QCOMPARE(guarded.params.sdfSmoothness, 10.5);
        QCOMPARE(guarded.smoothness, 10.5);
    }

    void neighboursCapTheSmoothness_data()
    {
        QTest::addColumn<QRectF>("second");
        QTest::addColumn<double>("smoothness");
        // The first button ends at x = 40 and this one starts at 30, so there is no gap and the
        // smoothness falls to its lowest value, 1.
        QTest::newRow("overlapping") << QRectF(30, 0, 40, 28) << 1.0;
        // The gap is 50 - 40 = 10 pt, and the expected cap is half of it.
        QTest::newRow("10 pt apart, unlinked") << QRectF(50, 24, 40, 28) << 5.0;
    }
    void neighboursCapTheSmoothness()
    {
        QFETCH(QRectF, second);
        QFETCH(double, smoothness);
        Group g;
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
        g.pressFlat(a);
        g.pressFlat(b);
        const QHash<QUuid, QRectF> rects{{a, QRectF(0, 0, 40, 28)}, {b, second}};
        // A smoothness of 100 is far above either cap, so the expected figures can only come from
        // the gap.
        const auto out = glass_native::nativeOutput(*g.model, {a, b}, rects, {}, paramsWithSdf(100), {200, 60});
        QCOMPARE(out.smoothness, smoothness);
        QCOMPARE(out.slabs.size(), std::size_t(2));
    }

    void fusedNeighboursShareOneSlab()
    {
        Group g;
        const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
        for (const QUuid& id : {a, b}) {
            // Both are engaged before the first step, so they grow together, and at their real
            // height of 28 instead of the flat 0 of pressFlat.
            g.model->setEngaged(id, true, 28);
        }
        for (int i = 0; i < 60; ++i)
            g.model->step(1.0 / 120, i / 120.0);
        const QHash<QUuid, QRectF> rects{{a, QRectF(0, 0, 40, 28)}, {b, QRectF(44, 0, 40, 28)}};
        const auto out = glass_native::nativeOutput(*g.model, {a, b}, rects, {}, paramsWithSdf(1), {100, 40});
        // The list keeps one slab per button even when they fuse: the first carries the oval boxes
        // of both, the second only holds its place.
        QCOMPARE(out.slabs.size(), std::size_t(2));
        QCOMPARE(out.slabs[0].ovalBoxes->size(), std::size_t(2));
        QCOMPARE(out.slabs[1].width, 4.0); // the partner keeps a placeholder at its centre
        const QPointF centre = rects[b].center();
        // The partner's centre is at x = 64, so the 4 pt placeholder starts at 64 - 2 + 26 = 88.
        QCOMPARE(*out.slabs[1].left, centre.x() - 2 + 26);
        QVERIFY(g.model->gooSkins.value(a).at(0).bridge);
        QCOMPARE(g.model->gooSkins.value(b).at(0).partner, a);
        // The merged outline reaches across both buttons.
        const QRectF box = glass_native::boundingBox(*out.slabs[0].contour);
        // The buttons as laid out span 0 to 84; pressed and merged, the outline must be wider than
        // that.
        QVERIFY(box.width() > 84);

        // Apart again: no goo is left behind.
        const QHash<QUuid, QRectF> apart{{a, QRectF(0, 0, 40, 28)}, {b, QRectF(140, 0, 40, 28)}};
        // Called for its effect on the model: with 100 pt between the buttons, it has to clear the
        // skins the fused pass stored.
        glass_native::nativeOutput(*g.model, {a, b}, apart, {}, paramsWithSdf(1), {200, 40});
        QVERIFY(g.model->gooSkins.isEmpty());
    }

    void slabsRescaleOnlyForARealChange()
    {
        GlassSlab s;
        s.width = 10;
        s.height = 20;
        s.top = 3;
        s.left = 4;
        s.contour = std::vector<QPointF>{{1, 1}, {2, 2}};
        s.ovalBoxes = std::vector<QRectF>{{1, 1, 2, 2}};
        const std::vector<GlassSlab> slabs{s};
        QCOMPARE(glass_native::scaleSlabs(slabs, {100, 50}, {100, 50}), slabs);
        // A source width of 0 gives no usable factor, so the slabs come back unchanged instead of
        // being divided by zero.
        QCOMPARE(glass_native::scaleSlabs(slabs, {0, 50}, {100, 50}), slabs);
        // Only the width doubles, so x values and widths are multiplied by 2 and the vertical ones
        // by 1, in the contour and the oval boxes as well.
        const GlassSlab wide = glass_native::scaleSlabs(slabs, {100, 50}, {200, 50})[0];
        QCOMPARE(wide.width, 20.0);
        QCOMPARE(*wide.left, 8.0);
        QCOMPARE(*wide.top, 3.0);
        QCOMPARE(wide.contour->at(1), QPointF(4, 2));
        QCOMPARE(wide.ovalBoxes->at(0), QRectF(2, 1, 4, 2));
    }

    void noButtonsMakeNoSlabs()
    {
        Group g;
        const auto out = glass_native::nativeOutput(*g.model, {}, {}, {}, paramsWithSdf(2), {50, 50});
        QVERIFY(out.slabs.empty());
        // With nothing active the smoothness rests at 1, whatever the parameters ask for, here 2.
        QCOMPARE(out.smoothness, 1.0);
    }
};

// The class has Q_OBJECT inside a .cpp, so the .moc file must be included after it, or its
// meta-object code would be missing at link time.
TARVIK_TEST_GUILESS_MAIN(TestGlassButtonGeometry)
#include "test_glass_button_geometry.moc"

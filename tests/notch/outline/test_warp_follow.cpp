/*
 * Checks the geometry that makes notch content and decorations follow a pulled bubble. One group
 * of tests covers the drive state and the affine transforms for content and layers; the other
 * covers the pose context, the blurred notch and the bottom offset of the glass. Expected values
 * come either from literals in data tables or from the warp field, rebuilt inside the test and
 * sampled at the anchor point. Small helpers build rotations, compare matrices within a tolerance
 * and measure the weakest stretch. The tests share no state, so they can run in any order.
 */
#include "notch/outline/bubble_contour.h"
#include "notch/outline/glass_decorations.h"
#include "outline_test_util.h"
#include "notch/outline/warp_follow.h"

#include <QTransform>

#include <limits>
#include <numbers>
#include "non_finite.h"

using namespace tarvik;

// Lets this struct travel as a table column from drive_data() to drive(). The macro specialises a
// Qt template, so it has to stay at global scope, outside the namespaces.
Q_DECLARE_METATYPE(tarvik::BubbleWarpDriveInputs)

namespace {

using tarvik::testing::kNaN;

// Builds a rotation about the origin with a uniform scale. Qt multiplies points as row vectors, so
// in A * B the left factor acts first: rotation(30, 0.5) * translate turns and halves, then
// shifts.
QTransform rotation(double degrees, double scale = 1.0)
{
    const double a = degrees * std::numbers::pi / 180;
    return QTransform(scale * std::cos(a), scale * std::sin(a), -scale * std::sin(a),
                      scale * std::cos(a), 0, 0);
}

// Compares the linear part and the translation entry by entry with an absolute tolerance. On the
// first mismatch it writes both matrices to why, which is left untouched when they agree.
bool sameTransform(const QTransform &a, const QTransform &b, double tol, QString *why)
{
    const double va[] = {a.m11(), a.m12(), a.m21(), a.m22(), a.dx(), a.dy()};
    const double vb[] = {b.m11(), b.m12(), b.m21(), b.m22(), b.dx(), b.dy()};
    for (int i = 0; i < 6; ++i) {
        // The negated form matters: a NaN difference makes the comparison false and so counts as a
        // mismatch, whereas a plain "> tol" would let NaN pass.
        if (!(std::abs(va[i] - vb[i]) <= tol)) {
            *why = QStringLiteral("(%1 %2 %3 %4 %5 %6) vs (%7 %8 %9 %10 %11 %12)")
                       .arg(va[0]).arg(va[1]).arg(va[2]).arg(va[3]).arg(va[4]).arg(va[5])
                       .arg(vb[0]).arg(vb[1]).arg(vb[2]).arg(vb[3]).arg(vb[4]).arg(vb[5]);
            return false;
        }
    }
    return true;
}

// QVERIFY2 returns from the enclosing function on failure, so use this directly in a void test
// slot. The do-while wrapper makes it a single statement and keeps why_ local, so it can be
// repeated in one slot.
#define COMPARE_TRANSFORM(a, b, tol)                                                              \
    do {                                                                                          \
        QString why_;                                                                             \
        QVERIFY2(sameTransform((a), (b), (tol), &why_), qPrintable(why_));                       \
    } while (false)

// Smallest stretch of the linear part.
double smallerSingularValue(const QTransform &t)
{
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double e = (a + d) / 2, f = (a - d) / 2, g = (b + c) / 2, h = (b - c) / 2;
    return std::abs(std::hypot(e, h) - std::hypot(f, g));
}

} // namespace

// Qt Test runs the private slots as test cases and pairs a slot with the table of the same name
// plus "_data", running it once per row. Rename both together, or the test loses its rows.
class TestWarpFollow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noShrink_data()
    {
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<QPointF>("anchor");
        QTest::addColumn<QTransform>("expectedLinear");

        QTest::newRow("halving becomes a pure rotation")
            << rotation(30, 0.5) * QTransform::fromTranslate(10, 5) << QPointF(40, 20)
            << rotation(30);
        QTest::newRow("1.2 x 0.9 becomes 1.2 x 1")
            << QTransform(1.2, 0, 0, 0.9, 3, -2) << QPointF(50, 10)
            << QTransform(1.2, 0, 0, 1, 0, 0);
        QTest::newRow("mirror stays a mirror")
            << QTransform(1.2, 0, 0, -0.5, 3, 4) << QPointF(0, 0)
            << QTransform(1.2, 0, 0, -1, 0, 0);
        // No direction can be recovered from a flattened axis, so the linear part falls back to
        // identity. The anchor still counts: (5, 5) maps to (12, 7), which leaves a translation of
        // (7, 2).
        QTest::newRow("singular becomes identity")
            << QTransform(1, 0, 0, 0, 7, 7) << QPointF(5, 5) << QTransform();
        QTest::newRow("stretch and turn kept")
            << QTransform(1.3, 0, 0, 1.1, 2, 2) * rotation(20) << QPointF(8, 3)
            << QTransform(1.3, 0, 0, 1.1, 0, 0) * rotation(20);
    }

    void noShrink()
    {
        QFETCH(QTransform, transform);
        QFETCH(QPointF, anchor);
        QFETCH(QTransform, expectedLinear);
        const QTransform t = noShrinkTransform(transform, anchor);
        // The translation is zeroed here because it may differ from the input's: raising the
        // stretch about the anchor changes dx and dy. The anchor check below pins the translation
        // instead.
        COMPARE_TRANSFORM(QTransform(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0), expectedLinear,
                          1e-12);
        const QPointF a = t.map(anchor), b = transform.map(anchor);
        COMPARE_NEAR(a.x(), b.x(), 1e-9);
        COMPARE_NEAR(a.y(), b.y(), 1e-9);
    }

    void noShrinkLeavesLargeTransformsAlone()
    {
        // The smaller stretch of this matrix is about 1.29, so nothing needs raising and the input
        // must come back unchanged, translation included.
        const QTransform t(1.4, 0.2, -0.1, 1.3, 5, 6);
        QCOMPARE(noShrinkTransform(t, QPointF(3, 3)), t);
        QCOMPARE(noShrinkTransform(QTransform(), QPointF(3, 3)), QTransform());
        // With a NaN entry there is no usable anchor image to preserve, so the whole result is
        // identity, unlike the singular case, which keeps its anchor.
        QCOMPARE(noShrinkTransform(QTransform(kNaN, 0, 0, 1, 0, 0), QPointF()), QTransform());
    }

    void drive_data()
    {
        QTest::addColumn<BubbleWarpDriveInputs>("in");
        QTest::addColumn<bool>("warped");
        QTest::addColumn<double>("pose");
        QTest::addColumn<bool>("fineTuning");

        // The rows below are copies of this open, warped state with one thing changed. The pull is
        // nonzero so that a warp passed through can be told from one that was stopped.
        BubbleWarpDriveInputs base;
        base.attached = true;
        base.translucent = true;
        base.modeClosed = false;
        base.scrubWarp = {QPointF(6, 4), false, 0};
        base.notchSize = QSizeF(200, 32);

        BubbleWarpDriveInputs detached = base;
        detached.attached = false;
        QTest::newRow("nothing attached") << detached << false << 1.0 << false;
        QTest::newRow("open") << base << true << 1.0 << false;
        auto closed = base;
        closed.modeClosed = true;
        QTest::newRow("closed") << closed << true << 0.0 << false;
        auto indicator = base;
        indicator.indicatorShown = true;
        QTest::newRow("indicator stops the warp") << indicator << false << 1.0 << false;
        auto classic = base;
        classic.translucent = false;
        QTest::newRow("classic look has no warp") << classic << false << 1.0 << false;
        auto height = base;
        height.fineTuningHeight = true;
        QTest::newRow("height fine-tuning stops the warp") << height << false << 1.0 << true;
        auto width = base;
        // Width and height differ on purpose: both report fine-tuning, but only height turns the
        // warp off.
        width.fineTuningWidth = true;
        QTest::newRow("width fine-tuning keeps the warp") << width << true << 1.0 << true;
        auto intro = base;
        intro.showIntro = true;
        intro.introPose = 0.7;
        QTest::newRow("intro pose") << intro << true << 0.7 << false;
        // Copied from the intro row, so both poses are set at once (0.7 and 0.3) and the row
        // proves which one takes precedence.
        auto scrub = intro;
        scrub.scrubExpansion = 0.3;
        QTest::newRow("scrub wins over intro") << scrub << true << 0.3 << false;
    }

    void drive()
    {
        QFETCH(BubbleWarpDriveInputs, in);
        QFETCH(bool, warped);
        const Driven d = makeDriven(in);
        // The warp must arrive unaltered or not at all; the next check rules out a partly reduced
        // one by demanding exactly zero.
        QCOMPARE(d.warp == in.scrubWarp, warped);
        if (!warped)
            QVERIFY(d.warp == BubbleWarp::zero());
        QTEST(d.pose, "pose");
        QTEST(d.fineTuning, "fineTuning");
        // Only the detached state loses its notch size. A stopped warp or a closed mode still
        // reports it.
        QCOMPARE(d.notchSize, in.attached ? in.notchSize : QSizeF(0, 0));
    }

    void contentTransformNeedsAPullAndASpace()
    {
        Driven d{{QPointF(20, 0), false, 0}, 1.0, QSizeF(200, 32), false};
        const QRectF frame(100, 20, 100, 40);
        // A strong pull of 20 is still ignored when the space is unknown, since there is no bubble
        // size to build a field from.
        QCOMPARE(bubbleWarpContentTransform(d, std::nullopt, frame), QTransform());
        // A pull this small counts as none, even though the space is now known.
        d.warp.pull = QPointF(0.009, -0.009);
        QCOMPARE(bubbleWarpContentTransform(d, QSizeF(300, 80), frame), QTransform());
    }

    void contentFollowsTheBubble_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<QPointF>("pull");
        QTest::addColumn<QRectF>("frame");
        QTest::newRow("open, content centred") << 1.0 << QPointF(20, 0) << QRectF(100, 20, 100, 40);
        QTest::newRow("open, content off-centre")
            << 1.0 << QPointF(-12, 18) << QRectF(10, 30, 60, 30);
        QTest::newRow("bead grows round the content")
            << 0.45 << QPointF(15, 10) << QRectF(0, 0, 300, 80);
    }

    // Rebuilds the bubble's field independently and checks that the content's centre receives the
    // same offset as the bubble point beneath it, and that the content is never compressed.
    void contentFollowsTheBubble()
    {
        QFETCH(double, pose);
        QFETCH(QPointF, pull);
        QFETCH(QRectF, frame);
        const QSizeF space(300, 80);
        const QSizeF notch(200, 32);
        const BubbleMeasures m{0.5, 0};
        const Driven d{{pull, false, 0}, pose, notch, false};
        const QTransform t = bubbleWarpContentTransform(d, space, frame, m);

        // The content's centre moves with the bubble point under it; the bubble
        // grows around the space by the bead growth, centred.
        const GlassMorph morph = GlassMorph::fromPose(pose);
        const double gw = bubbleWidthGrowth(morph.bead, 0, notch.width());
        const double gh = bubbleHeightGrowth(morph.bead, 0, notch.height());
        const auto field =
            makeBubbleWarpField(QSizeF(space.width() + gw, space.height() + gh), pull, false, 0);
        QVERIFY(field);
        // Half the width growth is added because the space sits centred in the wider bubble. No
        // height growth is added: the two share their top edge, so extra height goes below.
        const QPointF under(frame.center().x() + gw / 2, frame.center().y());
        const QPointF d0 = bubbleWarpOffset(under, *field);
        // The transform works in the content's own coordinates, not those of the space. For the
        // frame (100, 20, 100, 40) the centre is (50, 20) here but (150, 40) in the space.
        const QPointF centre(frame.width() / 2, frame.height() / 2);
        const QPointF moved = t.map(centre);
        COMPARE_NEAR(moved.x(), centre.x() + d0.x(), 1e-9);
        COMPARE_NEAR(moved.y(), centre.y() + d0.y(), 1e-9);
        // Guards against an empty pass: with an offset near zero, an identity transform would
        // satisfy the checks above.
        QVERIFY(d0.manhattanLength() > 0.5);
        QVERIFY(smallerSingularValue(t) >= 1 - 1e-9);
    }

    void layerAffine_data()
    {
        QTest::addColumn<GlassMorph>("morph");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("anchorKind"); // 0 none, 1 fraction, 2 top centre, 3 point
        QTest::addColumn<QPointF>("evaluatedAt"); // in the bubble's frame
        QTest::addColumn<double>("bubbleLeft");
        QTest::newRow("no anchor: field centre")
            << GlassMorph{} << QSizeF(300, 80) << 0 << QPointF(150, 40) << 0.0;
        // The fraction 0.25 of the height 80 gives y = 20, on the horizontal centre line at 150.
        QTest::newRow("glass height fraction beats the rest")
            << GlassMorph{} << QSizeF(300, 80) << 1 << QPointF(150, 20) << 0.0;
        QTest::newRow("top centre")
            << GlassMorph{} << QSizeF(300, 80) << 2 << QPointF(150, 30) << 0.0;
        QTest::newRow("point")
            << GlassMorph{} << QSizeF(300, 80) << 3 << QPointF(60, 50) << 0.0;
        // The strip is narrower than its layer by 11 on each side: 300 - 22 = 278, whose half is
        // 139. Adding the left edge of 11 gives 150, the layer's own centre.
        QTest::newRow("squeezed strip shifts the bubble")
            << GlassMorph{0, 0, 1, 1, 0} << QSizeF(300, 32) << 2 << QPointF(139, 30) << 11.0;
    }

    void layerAffine()
    {
        QFETCH(GlassMorph, morph);
        QFETCH(QSizeF, size);
        QFETCH(int, anchorKind);
        QFETCH(QPointF, evaluatedAt);
        QFETCH(double, bubbleLeft);
        const BubbleMeasures m{0.5, 0};
        BubbleWarpAffine affine;
        affine.warp = {QPointF(10, 6), false, 0};
        affine.notchSize = QSizeF(200, 32);
        affine.morph = morph;
        // Lower-ranked anchors are filled in too, with values that would give a different result,
        // so each row also tests the precedence: fraction, then top centre, then point.
        if (anchorKind == 1) {
            affine.glassHeightFraction = 0.25;
            affine.topCenterY = 70;
            affine.point = QPointF(5, 5);
        } else if (anchorKind == 2) {
            affine.topCenterY = 30;
            affine.point = QPointF(5, 5);
        } else if (anchorKind == 3) {
            affine.point = QPointF(60, 50);
        }
        const QTransform t = affine.transform(size, m);
        const BubbleFrame f = bubbleFrame(QRectF(QPointF(), size), morph, QSizeF(200, 32), false, m);
        const auto field = makeBubbleWarpField(f.size, QPointF(10, 6), false, 0);
        QVERIFY(field);
        const QPointF d0 = bubbleWarpOffset(evaluatedAt, *field);
        // The field is sampled in the bubble's frame while the transform acts on the layer, so the
        // bubble's left edge has to be added before mapping.
        const QPointF at(bubbleLeft + evaluatedAt.x(), evaluatedAt.y());
        const QPointF moved = t.map(at);
        COMPARE_NEAR(moved.x(), at.x() + d0.x(), 1e-9);
        COMPARE_NEAR(moved.y(), at.y() + d0.y(), 1e-9);
        if (anchorKind == 0) {
            // A bump moves the bubble's centre by the whole pull.
            COMPARE_NEAR(d0.x(), 10.0, 1e-12);
            COMPARE_NEAR(d0.y(), 6.0, 1e-12);
        }
    }

    void layerAffineWithoutFieldIsIdentity()
    {
        BubbleWarpAffine affine;
        affine.notchSize = QSizeF(200, 32);
        QCOMPARE(affine.transform(QSizeF(300, 80)), QTransform());
        // With a real pull set, the two checks below can yield identity only because of the empty
        // or NaN size.
        affine.warp.pull = QPointF(10, 0);
        QCOMPARE(affine.transform(QSizeF(0, 0)), QTransform());
        QCOMPARE(affine.transform(QSizeF(kNaN, 80)), QTransform());
    }

    void pinTop_data()
    {
        QTest::addColumn<double>("ay");
        QTest::addColumn<bool>("hasAnchor");
        QTest::addColumn<double>("pinTopY");
        QTest::addColumn<double>("offsetY");
        QTest::addColumn<double>("sy");
        QTest::addColumn<double>("ty");
        // The scale is (distance + offset) / distance, here (20 + 10) / 20 = 1.5. The translation
        // is pin * (1 - scale), which keeps the pin line in place.
        QTest::newRow("anchor 20 down by 10") << 20.0 << true << 0.0 << 10.0 << 1.5 << 0.0;
        // The raw scale would be (20 - 30) / 20 = -0.5, which would flip the layer; the floor
        // keeps it upright.
        QTest::newRow("squash floors at 0.05") << 20.0 << true << 0.0 << -30.0 << 0.05 << 0.0;
        QTest::newRow("pin line below the top") << 30.0 << true << 10.0 << 10.0 << 1.5 << -5.0;
        // The distance is 0 here, so 1 stands in for it to avoid dividing by zero: (1 + 0.5) / 1 =
        // 1.5.
        QTest::newRow("anchor on the pin line uses 1 pt") << 10.0 << true << 10.0 << 0.5 << 1.5
                                                          << -5.0;
        // The distance is the full 40, not 30, giving (40 + 20) / 40 = 1.5, yet the line held
        // still is again y = 10.
        QTest::newRow("no anchor measures from 0") << 40.0 << false << 10.0 << 20.0 << 1.5 << -5.0;
    }

    void pinTop()
    {
        QFETCH(double, ay);
        QFETCH(bool, hasAnchor);
        QFETCH(double, pinTopY);
        QFETCH(double, offsetY);
        QFETCH(double, sy);
        QFETCH(double, ty);
        const QTransform t =
            pinTopStretch(QTransform(1.1, 0.2, 0.3, 0.9, 4, 5), ay, hasAnchor, pinTopY, offsetY);
        // The x scale, x shear and dx pass through. The 0.2 is dropped because it would make y
        // depend on x and tilt the pinned line; the y scale and dy are replaced outright.
        COMPARE_TRANSFORM(t, QTransform(1.1, 0, 0.3, sy, 4, ty), 1e-12);
    }

    // --- decorations ---

    void decorationContext_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("lag");
        QTest::addColumn<double>("clampedPose");
        QTest::addColumn<double>("stainPose");
        // The pose is clamped to 0..1, and the stain pose is the larger of clamped pose and
        // clamped lag. A NaN in either counts as 0, so the other value decides.
        QTest::newRow("closing trails the lag") << -0.3 << 0.7 << 0.0 << 0.7;
        QTest::newRow("opening follows the pose") << 0.8 << 0.2 << 0.8 << 0.8;
        QTest::newRow("overshoot clamps") << 1.4 << 1.3 << 1.0 << 1.0;
        QTest::newRow("NaN pose") << kNaN << 0.5 << 0.0 << 0.5;
        QTest::newRow("NaN lag") << 0.5 << kNaN << 0.5 << 0.5;
    }

    void decorationContext()
    {
        QFETCH(double, pose);
        QFETCH(double, lag);
        const GlassDecorationContext ctx = makeDecorationContext(
            pose, lag, GlassMorph::fromPose(0.5), {}, QSizeF(200, 32), false, 2, 0);
        QTEST(ctx.pose, "clampedPose");
        QTEST(ctx.stainPose, "stainPose");
    }

    void liveStrictlyAbove016()
    {
        auto ctxAt = [](double pose) {
            return makeDecorationContext(pose, 0, {}, {}, QSizeF(200, 32), false, 0, 0);
        };
        // The threshold itself is excluded, and the last check shows that a high pose does not
        // help when the flag is false.
        QVERIFY(!decorationsLive(ctxAt(0.16), true));
        QVERIFY(decorationsLive(ctxAt(0.1601), true));
        QVERIFY(!decorationsLive(ctxAt(0.9), false));
    }

    void fakeNotch_data()
    {
        QTest::addColumn<double>("stain");
        QTest::addColumn<double>("scaleX");
        QTest::addColumn<double>("scaleY");
        QTest::addColumn<double>("blur");
        QTest::addColumn<double>("topCenterY");
        QTest::newRow("closed") << 0.0 << 1.0 << 1.0 << 0.001 << 16.0;
        // Progress is stain / 0.45, capped at 1, so 0.225 is half way: the y scale is 1 + 0.4 / 2
        // = 1.2 and the centre is 16 * 1.2 = 19.2, which keeps the top at 0. The blur grows to 6
        // but starts at 0.001, not 0.
        QTest::newRow("half way") << 0.225 << 1.0375 << 1.2 << 3.0 << 19.2;
        QTest::newRow("bead") << 0.45 << 1.075 << 1.4 << 6.0 << 22.4;
        QTest::newRow("open stays") << 1.0 << 1.075 << 1.4 << 6.0 << 22.4;
    }

    void fakeNotch()
    {
        QFETCH(double, stain);
        // With the pose at 0, the lag alone sets the stain pose.
        const GlassDecorationContext ctx =
            makeDecorationContext(0, stain, {}, {}, QSizeF(200, 32), false, 0, 0);
        const FakeNotchLayout l = fakeNotchLayout(ctx);
        QFETCH(double, scaleX);
        QFETCH(double, scaleY);
        QFETCH(double, blur);
        QFETCH(double, topCenterY);
        COMPARE_NEAR(l.scaleX, scaleX, 1e-12);
        COMPARE_NEAR(l.scaleY, scaleY, 1e-12);
        COMPARE_NEAR(l.blurRadius, blur, 1e-12);
        COMPARE_NEAR(l.topCenterY, topCenterY, 1e-12);
    }

    void fakeNotchKeepsTheScreenEdge()
    {
        GlassDecorationContext ctx = makeDecorationContext(
            0.5, 0.5, GlassMorph::fromPose(0.5), {}, QSizeF(200, 32), false, 0, 0);
        QCOMPARE(fakeNotchWarpTransform(ctx, QSizeF(400, 120)), QTransform());
        ctx.warp.pull = QPointF(14, 22);
        const QTransform t = fakeNotchWarpTransform(ctx, QSizeF(400, 120));
        QVERIFY(t != QTransform());
        // Several x positions are needed: a single point could stay on the edge while the line
        // tilts around it.
        for (double x : {0.0, 150.0, 400.0})
            COMPARE_NEAR(t.map(QPointF(x, 0)).y(), 0.0, 1e-12);
        QVERIFY(t.map(QPointF(200, 40)).y() > 40);
    }

    void bottomAnchor_data()
    {
        QTest::addColumn<GlassMorph>("morph");
        QTest::addColumn<bool>("fineTuning");
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<double>("offset");
        const GlassMorph strip{0, 0, 1, 1, 0};
        QTest::newRow("fine-tuning") << strip << true << QSizeF(300, 32) << 0.0;
        // The box bottom belongs at 32 + 0.5 + 2 = 34.5, and the view ends at 32, so the offset is
        // 2.5.
        QTest::newRow("full strip moves down by pixel and rim")
            << strip << false << QSizeF(300, 32) << 2.5;
        QTest::newRow("content 25 taller is no strip") << strip << false << QSizeF(300, 57) << 0.0;
        QTest::newRow("no strip weight") << GlassMorph{} << false << QSizeF(300, 32) << 0.0;
        // The view is 8 taller than the notch. The strip effect fades by a smoothstep over an
        // excess of 1 to 25, so the ramp is at 7 / 24 and about 0.794 of the effect is left. Times
        // 34.5 - 40 = -5.5, that moves the bottom up by about 4.37.
        QTest::newRow("tall view moves up")
            << strip << false << QSizeF(300, 40) << (1 - std::pow(7 / 24.0, 2) * (3 - 14 / 24.0))
                                                       * (32 + 2.5 - 40);
        QTest::newRow("NaN view height") << strip << false << QSizeF(300, kNaN) << 0.0;
    }

    void bottomAnchor()
    {
        QFETCH(GlassMorph, morph);
        QFETCH(bool, fineTuning);
        QFETCH(QSizeF, view);
        QFETCH(double, offset);
        const GlassDecorationContext ctx =
            makeDecorationContext(0.1, 0, morph, {}, QSizeF(200, 32), fineTuning, 0, 0);
        // The measures 0.5 and 2.0 add up to the 2.5 used in the table; changing them here means
        // recomputing those rows.
        COMPARE_NEAR(glassBoxBottomOffset(ctx, view, BubbleMeasures{0.5, 2.0}), offset, 1e-12);
    }
};

TARVIK_TEST_APPLESS_MAIN(TestWarpFollow)
#include "test_warp_follow.moc"

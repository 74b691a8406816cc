// The rules of the notch's own surface: which pose it is drawn at and whether it is
// engaged, the glass fade and the ink of the introduction's veil, when the classic outline
// is drawn and how, and that non-finite values never read as an open notch.
#include "notch/glass-views/notch_surface.h"
#include "notch/chrome/inset_glass_bubble_shape.h"

#include "non_finite.h"
#include "test_main.h"

#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tarvik;
using tarvik::testing::kInf;
using tarvik::testing::kNaN;


// Checks the pure rules first, by calling free functions such as notchSurfacePose and
// notchGlassFade on tables of values, and then a NotchSurface that is fed whole NotchSurfaceState
// values. The surface tests keep one state, change a field or two, hand it over again with
// setState and read back what the surface derives from it. They therefore depend on order: a later
// check rests on the state left by the earlier ones. Mask reuse is followed through
// QImage::cacheKey, which stays the same while the same picture is handed out.
class TestNotchSurface : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void poseTargetAndEngaged_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("indicator");
        QTest::addColumn<bool>("scrubbing");
        QTest::addColumn<double>("scrub");
        QTest::addColumn<double>("resting");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("target");
        QTest::addColumn<bool>("engaged");
        QTest::newRow("closed at rest") << false << false << false << 0.0 << 0.0 << false << 0.0 << 0.0 << false;
        QTest::newRow("open whatever the resting pose") << true << false << false << 0.0 << 0.3 << false << 1.0 << 1.0 << true;
        // An indicator takes away the effect of open: the pose comes from the resting value 0, not
        // from the 1 that open gives in the row above.
        QTest::newRow("open under an indicator rests") << true << true << false << 0.0 << 0.0 << false << 0.0 << 0.0 << false;
        QTest::newRow("indicator resting pose") << false << true << false << 0.0 << 1.0 << false << 1.0 << 1.0 << true;
        // While scrubbing, the pose follows the scrub past the end and the target stays within 0
        // to 1, so 1.2 is drawn at 1.2 and settles at 1.
        QTest::newRow("scrub past open") << true << false << true << 1.2 << 0.0 << false << 1.2 << 1.0 << true;
        // The resting pose 0.45 is ignored during a scrub. A negative pose is kept as it is, but
        // it does not engage the notch.
        QTest::newRow("scrub below closed") << false << false << true << -0.3 << 0.45 << false << -0.3 << 0.0 << false;
        QTest::newRow("hover at pose 0 engages") << false << false << false << 0.0 << 0.0 << true << 0.0 << 0.0 << true;
        QTest::newRow("closed content") << false << false << false << 0.0 << 0.15 << false << 0.15 << 0.15 << true;
        QTest::newRow("NaN resting pose") << false << false << false << 0.0 << kNaN << false << 0.0 << 0.0 << false;
        // A scrub that is not finite reads as closed; it does not fall back to the pose of an open
        // notch, though open is true here.
        QTest::newRow("NaN scrub") << true << false << true << kNaN << 0.0 << false << 0.0 << 0.0 << false;
        QTest::newRow("infinite scrub") << true << false << true << kInf << 0.0 << false << 0.0 << 0.0 << false;
    }
    void poseTargetAndEngaged()
    {
        QFETCH(bool, open);
        QFETCH(bool, indicator);
        QFETCH(bool, scrubbing);
        QFETCH(double, scrub);
        QFETCH(double, resting);
        QFETCH(bool, hovering);
        // The scrub column is passed on just for the scrubbing rows. Its 0.0 elsewhere means no
        // scrub at all, whereas an optional holding 0.0 would ask for a notch held closed.
        const NotchSurfacePose p =
            notchSurfacePose(open, indicator, scrubbing ? std::optional(scrub) : std::nullopt, resting, hovering);
        QTEST(p.pose, "pose");
        QTEST(p.target, "target");
        QTEST(p.engaged, "engaged");
    }

    void fadeAndInk_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<bool>("veil");
        QTest::addColumn<bool>("morphing");
        QTest::addColumn<double>("fade");
        QTest::addColumn<double>("ink"); // -1: no veil
        // The fade keeps a floor of 0.001 and never reaches 0 in these rows, while the ink starts
        // at its full 1.
        QTest::newRow("pose 0, morphing veil") << 0.0 << true << true << 0.001 << 1.0;
        QTest::newRow("pose 0.05 holds the glass") << 0.05 << true << true << 0.001 << 0.95;
        // The expected fades fit a straight ramp from pose 0.05 to 0.45: (0.25 - 0.05) / 0.4 =
        // 0.5. The ink falls by the pose itself, 1 - 0.25 = 0.75, so the two do not add up to 1.
        QTest::newRow("half way") << 0.25 << true << true << 0.5 << 0.75;
        QTest::newRow("pose 0.45 shows it whole") << 0.45 << true << true << 1.0 << 0.55;
        QTest::newRow("below closed reads closed") << -0.5 << true << true << 0.001 << 1.0;
        QTest::newRow("NaN pose reads closed") << kNaN << true << true << 0.001 << 1.0;
        // A veil that does not morph still has an ink, of 0. That differs from the next row, where
        // there is no ink value at all.
        QTest::newRow("veil without morphing") << 0.0 << true << false << 1.0 << 0.0;
        QTest::newRow("no veil") << 0.0 << false << true << 1.0 << -1.0;
    }
    void fadeAndInk()
    {
        QFETCH(double, pose);
        QFETCH(bool, veil);
        QFETCH(bool, morphing);
        QFETCH(double, fade);
        QFETCH(double, ink);
        // An absolute tolerance is used because QCOMPARE's fuzzy match on doubles is relative and
        // forgives no rounding when the expected value is 0.
        QVERIFY2(std::abs(notchGlassFade(pose, veil, morphing) - fade) < 1e-9,
                 qPrintable(QString::number(notchGlassFade(pose, veil, morphing))));
        const std::optional<double> k = notchVeilInk(pose, veil, morphing);
        // The -1 in the table stands for an empty optional, so presence is compared before the
        // value is read.
        QCOMPARE(k.has_value(), ink >= 0);
        if (k)
            QVERIFY(std::abs(*k - ink) < 1e-9);
    }

    void classicLook()
    {
        QVERIFY(notchSurfaceClassic(false, false));
        QVERIFY(notchSurfaceClassic(true, true)); // a mask draws the classic notch in the glass look
        QVERIFY(!notchSurfaceClassic(true, false));

        // The last three arguments are those that give a clear fill in the next call. With the
        // first flag set the fill stays opaque, and it is not black.
        const ClassicNotchLook tuned = classicNotchLook(true, true, false, 0);
        QVERIFY(tuned.fill != QColor(Qt::black));
        QCOMPARE(tuned.fillOpacity, 1.0);
        // Only a transparent handle of no height, unshadowed, is clear.
        QCOMPARE(classicNotchLook(false, true, false, 0).fillOpacity, 0.0);
        QCOMPARE(classicNotchLook(false, true, false, 8).fillOpacity, 1.0);
        QCOMPARE(classicNotchLook(false, true, true, 0).fillOpacity, 1.0);
        const ClassicNotchLook shadowed = classicNotchLook(false, false, true, 32);
        QCOMPARE(shadowed.fill, QColor(Qt::black));
        QCOMPARE(shadowed.shadowOpacity, 0.75);
        QCOMPARE(shadowed.shadowRadius, 20.0);
        QCOMPARE(shadowed.shadowOffsetY, 8.0);
        QCOMPARE(classicNotchLook(false, false, false, 32).shadowOpacity, 0.0);
    }

    // Non-finite presented values read as closed, and an equal state tells no one.
    void surfaceSanitisesAndSettles()
    {
        NotchSurface surface;
        QSignalSpy changed(&surface, &NotchSurface::changed);
        NotchSurfaceState s;
        s.glassLook = true;
        s.pose = kNaN;
        s.stainLag = kInf;
        s.targetPose = kNaN;
        s.morph = GlassMorph(kNaN, 0, 0, 0, 0);
        // One bad coordinate does not discard the other: (NaN, 3) must come back as (0, 3).
        s.warp.pull = QPointF(kNaN, 3);
        surface.setState(s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(surface.clampedPose(), 0.0);
        QCOMPARE(surface.state().stainLag, 0.0);
        QCOMPARE(surface.targetPose(), 0.0);
        QCOMPARE(surface.state().morph.bead, 0.0);
        QCOMPARE(surface.state().warp.pull, QPointF(0, 3));
        // The state passed in still holds NaN, which is not equal even to itself. The count can
        // stay at 1 only if the values are replaced before they are compared with the stored
        // state.
        surface.setState(s);
        QCOMPARE(changed.count(), 1);
        // 2 is finite, so it counts as a change and is not turned into 0; clampedPose() then
        // limits it to 1.
        s.pose = 2;
        surface.setState(s);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(surface.clampedPose(), 1.0);
    }

    // The pull carries the wallpaper video as it carries the bubble; the video, the stain,
    // the light and the fake notch are all cut by one mask of the bubble's inset outline,
    // drawn where the bubble is (after the warp) once per pose, at the screen's density.
    void videoAndDecorationsShareOneInsetMask()
    {
        const QRectF frame(0, 0, 360, 140);
        NotchSurfaceState s;
        s.glassLook = true;
        s.notchSize = QSizeF(200, 32);
        s.pose = 1;
        s.targetPose = 1;
        s.morph = GlassMorph::fromPose(1);
        NotchSurface surface;
        surface.setState(s);
        QVERIFY(surface.videoWarp(frame.size()).isIdentity());

        s.warp.pull = QPointF(40, 10);
        surface.setState(s);
        QVERIFY(!surface.videoWarp(frame.size()).isIdentity());
        // Built by hand from the same values as the state, so that the outline used to judge the
        // pixels below does not come from the mask being tested.
        InsetGlassBubbleShape shape;
        shape.pose = 1;
        shape.notchSize = s.notchSize;
        shape.restPose = 1;
        shape.warp = s.warp;
        shape.morph = s.morph;
        QCOMPARE(surface.insetShape(), shape);
        const QPainterPath outline = shape.path(frame);

        for (const double dpr : {1.0, 2.0}) {
            const QImage &mask = surface.insetMask(frame.size(), dpr);
            // The mask is measured in device pixels: 360 x 140 at density 1, 720 x 280 at density
            // 2.
            QCOMPARE(mask.size(), (frame.size() * dpr).toSize());
            const qint64 drawn = mask.cacheKey();
            int inside = 0, outside = 0;
            for (int y = 0; y < mask.height(); y += 3)
                for (int x = 0; x < mask.width(); x += 3) {
                    // Takes the pixel's centre back to the frame's own units, in which the outline
                    // is given: at density 2, x = 3 becomes 3.5 / 2 = 1.75.
                    const QPointF at((x + 0.5) / dpr, (y + 0.5) / dpr);
                    // Pixels whose 3 x 3 surroundings touch the outline are left unjudged, as
                    // smoothing may give them a partial alpha. The others must be fully opaque or
                    // fully clear.
                    const QRectF near(at - QPointF(1.5, 1.5), QSizeF(3, 3));
                    const int alpha = qAlpha(mask.pixel(x, y));
                    if (outline.contains(near)) {
                        QCOMPARE(alpha, 255);
                        ++inside;
                    } else if (!outline.intersects(near)) {
                        QVERIFY2(alpha == 0, qPrintable(QStringLiteral("%1 at %2,%3 x%4").arg(alpha).arg(at.x()).arg(at.y()).arg(dpr)));
                        ++outside;
                    }
                }
            // Without these counts the loop would also pass if it had judged no pixel at all, for
            // instance with an empty outline or one that covers the frame.
            QVERIFY(inside > 100 && outside > 100);
            // Every layer of the same pose takes the same picture; nothing is drawn again.
            QCOMPARE(surface.insetMask(frame.size(), dpr).cacheKey(), drawn);
        }
        // The loop ended at density 2, so the key is taken afresh at density 1. The comparison
        // after the next setState then differs in the pull alone.
        const qint64 pulled = surface.insetMask(frame.size(), 1).cacheKey();
        s.warp.pull = QPointF(-40, 10);
        surface.setState(s);
        QVERIFY(surface.insetMask(frame.size(), 1).cacheKey() != pulled);

        // Nothing to cover, or a size or density that is not a number: no picture, or a finite one.
        QVERIFY(surface.insetMask(QSizeF(0, 140), 1).isNull());
        QVERIFY(surface.insetMask(QSizeF(kNaN, kInf), 1).isNull());
        // A NaN density is treated as 1, which gives a mask of the frame's own 360 x 140.
        QCOMPARE(surface.insetMask(frame.size(), kNaN).size(), frame.size().toSize());
    }

    void aFoldedWarpLeavesTheVideoWhole_data()
    {
        QTest::addColumn<QTransform>("warp");
        QTest::addColumn<bool>("kept");
        // Its determinant is 1.2 * 0.9 - 0.1 * 0.05 = 1.075, so it neither flips nor collapses the
        // picture. The rows below have -1, 0 and 1e-8, and the last has a determinant of 1 but an
        // offset that is no number.
        QTest::newRow("stretched and moved") << QTransform(1.2, 0.1, 0.05, 0.9, 12, -3) << true;
        QTest::newRow("mirrored") << QTransform(-1, 0, 0, 1, 0, 0) << false;
        QTest::newRow("flattened") << QTransform(1, 0, 1, 0, 0, 0) << false;
        QTest::newRow("nearly flat") << QTransform(1e-4, 0, 0, 1e-4, 0, 0) << false;
        QTest::newRow("NaN offset") << QTransform(1, 0, 0, 1, kNaN, 0) << false;
    }
    void aFoldedWarpLeavesTheVideoWhole()
    {
        QFETCH(QTransform, warp);
        QFETCH(bool, kept);
        // A kept warp comes back unchanged; a refused one becomes the identity, not a corrected
        // version of itself.
        QCOMPARE(unfoldedOrNone(warp), kept ? warp : QTransform());
    }

    void veilShadowFollowsTheInk()
    {
        NotchSurface surface;
        NotchSurfaceState s;
        s.glassLook = true;
        s.solidVeil = true;
        s.veilMorphing = true;
        s.isShadowed = true;
        s.pose = 0.5;
        surface.setState(s);
        // At pose 0.5 an ink of 1 - pose is 0.5, and 0.25 is its square. The shadow thus fades
        // faster than the ink: 0.1875 here, where a plain product would give 0.375.
        QVERIFY(std::abs(surface.veilShadowOpacity() - 0.75 * 0.25) < 1e-9);
        s.isShadowed = false;
        surface.setState(s);
        QCOMPARE(surface.veilShadowOpacity(), 0.0);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestNotchSurface)
#include "test_notch_surface.moc"

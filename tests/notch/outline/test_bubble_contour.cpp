/*
 * Checks the functions that turn a bubble's size, content, notch and morph weights into an
 * outline, held as an indexed list of points. Tables pin the helpers for growth, strip fit and
 * frame; the contour builder is then compared with the design contours it must reproduce at poses
 * 0, 0.15, 0.6 and 1. From index 0 the points run down the right side, along the bottom to the
 * left, up the left side and back along the top to index 20. Pixel size and rim are static state
 * in BubbleGeometry, which the last test changes and sets again before it ends.
 */
#include "notch/outline/bubble_contour.h"
#include "notch/outline/contour_path.h"
#include "notch/outline/notch_shape.h"
#include "outline_test_util.h"

#include <limits>
#include "non_finite.h"

// Lets QList<ScreenScaleInfo> serve as a test data column. The macro specialises a Qt template, so
// it must stay at global scope.
Q_DECLARE_METATYPE(tarvik::ScreenScaleInfo)

using namespace tarvik;

namespace {

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// Fills the struct by position. Six sizes follow the morph in a row, so a swapped pair would still
// compile: keep the order bubble, content, notch, with width before height.
BubbleContourInput input(const GlassMorph &morph, double w, double h, QSizeF content,
                         QSizeF notch, bool fineTuning = false)
{
    return {fineTuning, morph, w, h, content.width(), content.height(), notch.width(),
            notch.height()};
}

} // namespace

class TestBubbleContour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void growth_data()
    {
        QTest::addColumn<double>("bead");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<QSizeF>("growth");
        // A full bead takes a 200x32 notch to 268x67: 200 + 68 and 32 + 35. A 300x80 notch is
        // already larger than that, yet still gains 12 in width, while its height gains nothing.
        QTest::newRow("full bead over 200x32") << 1.0 << QSizeF(200, 32) << QSizeF(68, 35);
        QTest::newRow("half bead") << 0.5 << QSizeF(200, 32) << QSizeF(34, 17.5);
        QTest::newRow("notch wider than the bead") << 1.0 << QSizeF(300, 80) << QSizeF(12, 0);
        // The bead weight is held to 0..1, and NaN counts as 0.
        QTest::newRow("bead above 1 clamps") << 2.0 << QSizeF(200, 32) << QSizeF(68, 35);
        QTest::newRow("bead below 0 clamps") << -1.0 << QSizeF(200, 32) << QSizeF(0, 0);
        QTest::newRow("NaN bead adds nothing") << kNaN << QSizeF(200, 32) << QSizeF(0, 0);
    }

    void growth()
    {
        QFETCH(double, bead);
        QFETCH(QSizeF, notch);
        QFETCH(QSizeF, growth);
        // The open weight never grows the bubble, whatever its value.
        QCOMPARE(bubbleWidthGrowth(bead, kNaN, notch.width()), growth.width());
        QCOMPARE(bubbleHeightGrowth(bead, 5.0, notch.height()), growth.height());
    }

    void stripFit_data()
    {
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<double>("fit");
        // The fit rises over the first 40 of extra width, so 20 wider gives 20 / 40 = 0.5. It
        // falls from 1 at 1 taller to 0 at 25 taller, so 13 taller gives 1 - 12 / 24 = 0.5.
        QTest::newRow("40 wider, as tall") << QSizeF(240, 32) << 1.0;
        QTest::newRow("1 taller still a strip") << QSizeF(240, 33) << 1.0;
        QTest::newRow("25 taller") << QSizeF(240, 57) << 0.0;
        QTest::newRow("20 wider") << QSizeF(220, 32) << 0.5;
        QTest::newRow("13 taller") << QSizeF(240, 45) << 0.5;
        QTest::newRow("narrower than the notch") << QSizeF(150, 32) << 0.0;
    }

    void stripFit()
    {
        QFETCH(QSizeF, content);
        QFETCH(double, fit);
        // The qualifier is needed: inside the class, the plain name finds this test slot and not
        // the function under test.
        COMPARE_NEAR(tarvik::stripFit(content, QSizeF(200, 32)), fit, 1e-12);
    }

    void stripTargetAddsPixelAndRim()
    {
        // Width gains a fixed 78, height one device pixel plus the rim: 32 + 0.5 + 0 = 32.5 and 32
        // + 1 + 3 = 36.
        QCOMPARE(stripTargetSize(QSizeF(200, 32), BubbleMeasures{0.5, 0.0}), QSizeF(278, 32.5));
        QCOMPARE(stripTargetSize(QSizeF(200, 32), BubbleMeasures{1.0, 3.0}), QSizeF(278, 36));
    }

    void bubbleFrame_data()
    {
        QTest::addColumn<QRectF>("container");
        QTest::addColumn<GlassMorph>("morph");
        QTest::addColumn<bool>("fineTuning");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<double>("squeeze");
        QTest::addColumn<QRectF>("bubble");
        const GlassMorph strip{0, 0, 1, 1, 0};
        QTest::newRow("closed fills the container")
            << QRectF(10, 0, 300, 80) << GlassMorph{} << false << QSizeF(300, 80) << 0.0
            << QRectF(10, 0, 300, 80);
        // The strip target for the 200x32 notch at pixel 0.5 is 278x32.5. At squeeze 1 the bubble
        // takes that size and is centred across, (300 - 278) / 2 = 11, while its top stays at 5.
        QTest::newRow("strip squeezes and centres")
            << QRectF(0, 5, 300, 32) << strip << false << QSizeF(300, 32) << 1.0
            << QRectF(11, 5, 278, 32.5);
        QTest::newRow("fine-tuning never squeezes")
            << QRectF(0, 0, 300, 32) << strip << true << QSizeF(300, 32) << 0.0
            << QRectF(0, 0, 300, 32);
        // The container already includes the bead growth, so the content is what remains without
        // it: 368 - 68 = 300 and 100 - 35 = 65.
        QTest::newRow("bead growth leaves the content")
            << QRectF(0, 0, 368, 100) << GlassMorph{1, 0, 1, 0, 0} << false << QSizeF(300, 65)
            << 0.0 << QRectF(0, 0, 368, 100);
        QTest::newRow("negative size is normalised")
            << QRectF(300, 80, -300, -80) << GlassMorph{} << false << QSizeF(300, 80) << 0.0
            << QRectF(0, 0, 300, 80);
    }

    void bubbleFrame()
    {
        QFETCH(QRectF, container);
        QFETCH(GlassMorph, morph);
        QFETCH(bool, fineTuning);
        const BubbleFrame f =
            tarvik::bubbleFrame(container, morph, QSizeF(200, 32), fineTuning, {0.5, 0.0});
        // QTEST compares with the named column of the current row, so these three need no QFETCH.
        QTEST(f.content, "content");
        QTEST(f.squeeze, "squeeze");
        QTEST(f.rect, "bubble");
    }

    void notchDesignAtRest()
    {
        // Bottom-corner extent R = max(0, min(H, W / 2, 1.528665 r)).
        const BubbleContour p = notchDesignContour(300, 10, 11, 0);
        QCOMPARE(p[20], QPointF(300, 0));
        // 1.528665 * 11 is about 16.8, more than the height, so R is cut to 10. The corner then
        // uses up the whole side: 10 - 10 = 0 here, and 300 - 10 = 290 along the bottom.
        COMPARE_NEAR(p[2].y(), 0.0, 1e-12);
        COMPARE_NEAR(p[5].x(), 290.0, 1e-12);
        // Straight sides and a full-width top at T = 0.
        for (int i : {0, 1, 2, 3})
            QCOMPARE(p[i].x(), 300.0);
        for (int i : {13, 14, 15})
            QCOMPARE(p[i].x(), 0.0);
        for (int i : {17, 18, 19})
            QCOMPARE(p[i].y(), 0.0);
    }

    void notchDesignRoundedShoulders()
    {
        // k = min(388 / 388, 285 / 285, 1) = 1: shoulders curve in from 97 pt.
        const BubbleContour p = notchDesignContour(388, 285, 40, 1);
        // At k = 1 the right side mirrors the 97 of the left: 388 - 97 = 291. The outline starts
        // further out, at 388 - 23 = 365.
        QCOMPARE(p[20], QPointF(291, 0));
        QCOMPARE(p[17], QPointF(97, 0));
        QCOMPARE(p[0], QPointF(365, 0));
        COMPARE_NEAR(p[1].y(), 43.0, 1e-12);
    }

    void closedPoseIsThePlainNotchDesign()
    {
        const BubbleContour c = makeBubbleContour(
            input(GlassMorph::fromPose(0), 300, 80, QSizeF(300, 80), QSizeF(200, 32)));
        const BubbleContour expected =
            notchDesignContour(300, 80, notchCornerRadius(false, 80, 32), 0);
        // Tolerance 0 on purpose: at pose 0 the other designs may not leave even a rounding error
        // in the points.
        COMPARE_POINTS(c, expected, 0.0);
        QCOMPARE(c[20], QPointF(300, 0));
        const double r = 1.528665 * notchCornerRadius(false, 80, 32);
        // Checks the corner against the radius itself. This holds while the extent stays below
        // both the height, 80, and half the width, 150.
        COMPARE_NEAR(c[2].y(), 80 - r, 1e-9);
    }

    void fineTuningIgnoresTheWeights()
    {
        for (double pose : {0.1, 0.3, 0.6, 1.0}) {
            const BubbleContour c = makeBubbleContour(input(
                GlassMorph::fromPose(pose), 300, 80, QSizeF(260, 32), QSizeF(200, 32), true));
            // Only the corner radius depends on fine-tuning here. The expected contour is the same
            // for all four poses, and the zero tolerance rules out any trace of the weights.
            COMPARE_POINTS(c, notchDesignContour(300, 80, notchCornerRadius(true, 80, 32), 0),
                           0.0);
        }
    }

    void openPoseIsTheOpenDesign()
    {
        const BubbleContour c = makeBubbleContour(
            input(GlassMorph::fromPose(1), 500, 300, QSizeF(500, 300), QSizeF(200, 32)));
        COMPARE_POINTS(c, openDesignContour(500, 300), 1e-9);
        // The two corners differ in the last digit, 61.032017 on the right and 61.032018 on the
        // left. QCOMPARE notices a difference of 1e-6 at this size, so they can't be replaced by
        // one mirrored constant.
        QCOMPARE(openDesignContour(500, 300)[6], QPointF(500 - 61.032017, 300 - 4.071978));
        QCOMPARE(openDesignContour(500, 300)[10], QPointF(61.032018, 300 - 4.071978));
    }

    void beadPoseIsTheBeadScaledCentredAndSpread()
    {
        // Pose 0.6: bead 1, peek 0. Bubble 400 x 67: scale 1, margin 72; content 100
        // wider than the notch makes a full strip fit, so the halves spread by 11.
        const GlassMorph m = GlassMorph::fromPose(0.6);
        QCOMPARE(m, (GlassMorph{1, 0, 1, 0, 0}));
        const BubbleContour c =
            makeBubbleContour(input(m, 400, 67, QSizeF(300, 32), QSizeF(200, 32)));
        BubbleContour expected;
        for (size_t i = 0; i < expected.size(); ++i) {
            const QPointF uv = beadDesignPoints()[i];
            // Points exactly on the middle line stay put while the halves move apart. A point at
            // uv.x = 0 would land at 0 * 256 + 72 - 11 = 61.
            const double side = uv.x() < 0.5 ? -11 : (uv.x() > 0.5 ? 11 : 0);
            expected[i] = QPointF(uv.x() * 256 + 72 + side, uv.y() * 67);
        }
        COMPARE_POINTS(c, expected, 1e-9);
        // Point 8 is the middle of the bottom edge: 0.5 * 256 + 72 = 200, half of the 400 wide
        // bubble.
        QCOMPARE(c[8].x(), 200.0);
    }

    void stripPoseBlendsTheStripDesign()
    {
        // Pose 0.15 with strip-shaped content: stripW 1, so no bead remains.
        const BubbleContour c = makeBubbleContour(
            input(GlassMorph::fromPose(0.15), 278, 32.5, QSizeF(278, 32), QSizeF(200, 32)));
        // The content is 78 wider than the notch and no taller, which gives a strip fit of 1.
        COMPARE_POINTS(c, stripDesignContour(278, 32.5), 1e-9);
        // x scales with half the width: 0.70667 * 125 is about 88.33.
        QCOMPARE(stripDesignContour(250, 32.5)[18], QPointF(0.70666666666666667 * 125, 0));
    }

    void contourStaysInsideItsBox_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QSizeF>("notch");
        QTest::newRow("closed notch") << 200.0 << 32.0 << QSizeF(200, 32);
        QTest::newRow("wide panel") << 640.0 << 240.0 << QSizeF(185, 32);
        QTest::newRow("notch wider than the bubble") << 100.0 << 20.0 << QSizeF(300, 40);
        QTest::newRow("notch at least 67 tall") << 300.0 << 90.0 << QSizeF(200, 80);
        QTest::newRow("zero bubble") << 0.0 << 0.0 << QSizeF(200, 32);
        // A negative size is treated as 0, so the points must collapse into the box of an empty
        // bubble.
        QTest::newRow("negative bubble") << -50.0 << -10.0 << QSizeF(200, 32);
    }

    void contourStaysInsideItsBox()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(QSizeF, notch);
        // Control points of the strip design reach 0.5 pt below the box.
        const double bw = std::max(0.0, w), bh = std::max(0.0, h) + 0.5;
        // Poses run from -0.2 to 1.2, past both ends of the range. The two literal morphs add
        // weights that are finite but out of range, and weights that are NaN or infinite.
        for (int i = -2; i <= 12; ++i) {
            for (const GlassMorph &m :
                 {GlassMorph::fromPose(i / 10.0), GlassMorph{1.4, -0.3, 2, 1.2, -1},
                  GlassMorph{kNaN, kInf, -kInf, kNaN, 0.5}}) {
                const BubbleContour c = makeBubbleContour(input(m, w, h, QSizeF(w, h), notch));
                QVERIFY(contourIsFinite(c));
                for (const QPointF &p : c) {
                    QVERIFY2(p.x() >= -1e-9 && p.x() <= bw + 1e-9 && p.y() >= -1e-9
                                 && p.y() <= bh + 1e-9,
                             qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
                }
            }
        }
    }

    void nonFiniteSizeGivesNoPath()
    {
        for (double bad : {kNaN, kInf}) {
            const BubbleContour c = makeBubbleContour(
                input(GlassMorph::fromPose(0.5), bad, 80, QSizeF(300, 80), QSizeF(200, 32)));
            // A broken width must end in an empty path, so that no NaN or infinite coordinate
            // reaches the painter.
            QVERIFY(bubbleContourPath(c, QPointF()).isEmpty());
        }
    }

    void devicePixel_data()
    {
        QTest::addColumn<QList<ScreenScaleInfo>>("screens");
        QTest::addColumn<double>("devicePixel");
        QTest::newRow("no screens") << QList<ScreenScaleInfo>{} << 0.5;
        // The fields are the notch height, the scale and the main flag. The first notched screen
        // decides, so scale 2 gives 1 / 2, neither 1 from the main screen nor 1 / 3 from the
        // second notched one.
        QTest::newRow("notched screen wins over main")
            << QList<ScreenScaleInfo>{{0, 1, true}, {24, 2, false}, {30, 3, false}} << 0.5;
        QTest::newRow("main without a notch") << QList<ScreenScaleInfo>{{0, 1, false}, {0, 3, true}}
                                              << 1.0 / 3;
        QTest::newRow("neither notch nor main") << QList<ScreenScaleInfo>{{0, 1, false}} << 0.5;
        QTest::newRow("scale below 1 counts as 1") << QList<ScreenScaleInfo>{{0, 0.5, true}} << 1.0;
        QTest::newRow("NaN scale counts as 1") << QList<ScreenScaleInfo>{{0, kNaN, true}} << 1.0;
    }

    void devicePixel()
    {
        QFETCH(QList<ScreenScaleInfo>, screens);
        QTEST(computeDevicePixel(screens), "devicePixel");
    }

    void paneRimOnlyInGlass()
    {
        QCOMPARE(computePaneRim(true, 3.5), 3.5);
        // Inside glass a negative or NaN rim becomes 0; outside glass even a valid rim does.
        QCOMPARE(computePaneRim(true, -2), 0.0);
        QCOMPARE(computePaneRim(true, kNaN), 0.0);
        QCOMPARE(computePaneRim(false, 3.5), 0.0);
    }

    void measuresRejectBrokenValues()
    {
        BubbleGeometry::setDevicePixel(1.0 / 3);
        // NaN and 0 are refused and the last good value, 1 / 3, stays in force.
        BubbleGeometry::setDevicePixel(kNaN);
        BubbleGeometry::setDevicePixel(0);
        QCOMPARE(BubbleGeometry::devicePixel(), 1.0 / 3);
        BubbleGeometry::setPaneRim(kInf);
        QCOMPARE(BubbleGeometry::paneRim(), 0.0);
        BubbleGeometry::setPaneRim(2);
        QCOMPARE(BubbleGeometry::measures().paneRim, 2.0);
        // The setters write static state, so these two lines keep 1 / 3 and 2 from reaching code
        // that runs later in the process.
        BubbleGeometry::setDevicePixel(0.5);
        BubbleGeometry::setPaneRim(0);
    }
};

TARVIK_TEST_APPLESS_MAIN(TestBubbleContour)
#include "test_bubble_contour.moc"

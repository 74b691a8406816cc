/*
 * Feeds notch sizes, expansion, hover and pull into one function and checks what comes back: the
 * opacities of glass and plain bubble, the padding, the shadow scale and the glass slab. The
 * padding ties these together, as it widens the backdrop rectangle and shifts the slab contour
 * sideways. Slabs are requested afterwards from the returned object, for a given backdrop size.
 * Each case starts from a fresh input and changes only the fields it is about.
 */
#include "../outline/outline_test_util.h"
#include "notch/chrome/notch_glass_background.h"
#include "notch/outline/bubble_contour.h"
#include "notch/outline/contour_path.h"

#include "non_finite.h"

#include <limits>

using namespace tarvik;

namespace {

using tarvik::testing::kNaN;

// The morph falls back to the closed pose for a NaN expansion, but in.expansion keeps the NaN, so
// the function under test has to deal with it itself.
NotchGlassBackgroundInput input(double expansion)
{
    NotchGlassBackgroundInput in;
    in.size = QSizeF(420, 160);
    in.notchSize = QSizeF(200, 32);
    in.expansion = expansion;
    in.morph = GlassMorph::fromPose(std::isfinite(expansion) ? expansion : 0.0);
    return in;
}

} // namespace

class TestNotchGlassBackground : public QObject
{
    Q_OBJECT

private slots:
    void revealAndPadding_data()
    {
        QTest::addColumn<double>("expansion");
        QTest::addColumn<bool>("hovering");
        QTest::addColumn<QPointF>("pull");
        QTest::addColumn<bool>("forceDisable");
        QTest::addColumn<bool>("glassShown");
        QTest::addColumn<double>("glassOpacity");
        QTest::addColumn<double>("bubbleOpacity");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("shadowScale");

        const QPointF still;
        QTest::newRow("closed: no glass") << 0.0 << false << still << false //
                                          << false << 0.0 << 1.0 << 0.0 << 0.3;
        // Hovering alone lifts the glass to 0.01, enough to count as shown, and brings the padding
        // of 44 while still closed.
        QTest::newRow("closed, hovered") << 0.0 << true << still << false //
                                         << true << 0.01 << 1.0 << 44.0 << 0.3;
        QTest::newRow("0.06") << 0.06 << false << still << false //
                              << true << 0.75 << 0.5 << 0.0 << 0.3;
        // The expected glass opacity fits expansion / 0.08, so 0.06 gives 0.75. The bubble's fade
        // fits a smoothstep of t = expansion / 0.12: at 0.08, t = 2/3 and 3t^2 - 2t^3 = 20/27 =
        // 0.7407, which leaves about 0.259.
        QTest::newRow("0.08: glass opaque") << 0.08 << false << still << false //
                                            << true << 1.0 << 1 - 0.7407407407407407 << 0.0 << 0.3;
        QTest::newRow("0.12: bubble gone") << 0.12 << false << still << false //
                                           << true << 1.0 << 0.0 << 0.0 << 0.3;
        QTest::newRow("0.45: shadow room") << 0.45 << false << still << false //
                                           << true << 1.0 << 0.0 << 44.0 << 0.3;
        QTest::newRow("pulled sideways") << 0.2 << false << QPointF(-0.01, 0) << false //
                                         << true << 1.0 << 0.0 << 44.0 << 0.3;
        // The threshold applies to each axis by itself: this pull is about 0.014 long, yet neither
        // component reaches 0.01. The row before it counts with -0.01, so the sign is ignored.
        QTest::newRow("pull below 0.01") << 0.2 << false << QPointF(0.0099, -0.0099) << false //
                                         << true << 1.0 << 0.0 << 0.0 << 0.3;
        // Disabling glass removes only the glass: the bubble's fade matches the plain 0.06 row and
        // hovering still brings its padding.
        QTest::newRow("forceDisableGlass") << 0.06 << true << still << true //
                                           << false << 0.0 << 0.5 << 44.0 << 0.3;
        QTest::newRow("NaN expansion reads closed") << kNaN << false << still << false //
                                                    << false << 0.0 << 1.0 << 0.0 << 0.3;
        // The padding of -1 is a marker that makes the test check a range instead. An expansion of
        // 3 is read as fully open.
        QTest::newRow("past open") << 3.0 << false << still << false //
                                   << true << 1.0 << 0.0 << -1.0 << 1.0;
        QTest::newRow("NaN pull") << 0.2 << false << QPointF(kNaN, kNaN) << false //
                                  << true << 1.0 << 0.0 << 0.0 << 0.3;
    }

    void revealAndPadding()
    {
        QFETCH(double, expansion);
        QFETCH(bool, hovering);
        QFETCH(QPointF, pull);
        QFETCH(bool, forceDisable);
        NotchGlassBackgroundInput in = input(expansion);
        in.isHovering = hovering;
        in.warp.pull = pull;
        in.forceDisableGlass = forceDisable;
        const NotchGlassBackground bg = notchGlassBackground(in);

        QTEST(bg.glassShown, "glassShown");
        QFETCH(double, glassOpacity);
        QFETCH(double, bubbleOpacity);
        QFETCH(double, padding);
        QFETCH(double, shadowScale);
        COMPARE_NEAR(bg.glassOpacity, glassOpacity, 1e-12);
        COMPARE_NEAR(bg.bubbleOpacity, bubbleOpacity, 1e-12);
        COMPARE_NEAR(bg.shadowScale, shadowScale, 1e-12);
        if (padding >= 0) {
            COMPARE_NEAR(bg.padding, padding, 0);
        } else {
            // Open: the shadow's reach, never below 44 nor past the field's margin.
            QVERIFY(bg.padding >= 44 && bg.padding <= kMaxNotchGlassPadding);
            QCOMPARE(bg.padding, std::ceil(bg.padding));
        }
        QCOMPARE(bg.params.backdropZoom, 1.0);
    }

    void shadowScaleRamp_data()
    {
        QTest::addColumn<double>("expansion");
        QTest::addColumn<double>("scale");
        QTest::newRow("0.45") << 0.45 << 0.3;
        // 0.725 lies midway between 0.45 and 1, and 0.65 midway between 0.3 and 1.
        QTest::newRow("0.725: half way") << 0.725 << 0.65;
        QTest::newRow("0.6") << 0.6 << 0.43;
        QTest::newRow("1") << 1.0 << 1.0;
    }

    void shadowScaleRamp()
    {
        QFETCH(double, expansion);
        QFETCH(double, scale);
        COMPARE_NEAR(notchGlassShadowScale(expansion), scale, 1e-12);
    }

    void enormousShadowKeepsPaddingBounded()
    {
        NotchGlassBackgroundInput in = input(1.0);
        in.liquidGlassSettings.shadowBlurRadius = 1e9;
        in.liquidGlassSettings.shadowOpacity = 1;
        QCOMPARE(notchGlassBackground(in).padding, kMaxNotchGlassPadding);
    }

    void backdropSpansBubbleAndPadding()
    {
        NotchGlassBackgroundInput in = input(0.5);
        const NotchGlassBackground bg = notchGlassBackground(in);
        const double p = bg.padding;
        QVERIFY(p >= 44);
        // The bubble is centred in the 420 points and touches the top, so padding is added on both
        // sides but vertically only below. For a bubble 300 wide and p = 44, x = 60 - 44 = 16 and
        // the width is 388.
        QCOMPARE(bg.backdropRect,
                 QRectF((420 - bg.bubble.width()) / 2 - p, 0, bg.bubble.width() + 2 * p,
                        bg.bubble.height() + p));
    }

    void slabIsTheBubbleOutlineAtNominalSize_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<QPointF>("pull");
        QTest::newRow("half open") << 0.5 << QPointF();
        QTest::newRow("open") << 1.0 << QPointF();
        QTest::newRow("pulled") << 0.8 << QPointF(40, 25);
    }

    void slabIsTheBubbleOutlineAtNominalSize()
    {
        QFETCH(double, pose);
        QFETCH(QPointF, pull);
        NotchGlassBackgroundInput in = input(pose);
        in.warp.pull = pull;
        const NotchGlassBackground bg = notchGlassBackground(in);
        const double p = bg.padding;
        const auto slabs = bg.slabs.provider()(bg.backdropRect.width(), bg.backdropRect.height());
        QCOMPARE(slabs.size(), size_t(1));
        const GlassSlab &s = slabs.front();
        COMPARE_NEAR(s.width, bg.bubble.width() + 2 * p, 1e-9);
        COMPARE_NEAR(s.height, bg.bubble.height() + p, 1e-9);
        QCOMPARE(s.cornerRadius, 0.0);
        QVERIFY(!s.ellipse && !s.top && !s.left && !s.ovalization && !s.ovalBoxes);
        QVERIFY(s.contour);
        const auto &c = *s.contour;
        // 21 curves cut into 8 pieces each give 168 points, and the start point makes 169. The
        // last one closes the ring on the first.
        QCOMPARE(c.size(), size_t(1 + 21 * 8));
        QCOMPARE(c.front(), c.back());

        const BubbleContour own = makeBubbleContour(
            {false, in.morph, bg.bubble.width(), bg.bubble.height(), bg.content.width(),
             bg.content.height(), 200, 32});
        // These points leave out the start point that the slab's contour begins with, so point i
        // here is compared with c[i + 1].
        Contour expected = subdivideCubicContour(own, 8);
        if (pull.isNull()) {
            // I = O and K = C: the bubble's own outline, P in from the left.
            for (size_t i = 0; i < expected.size(); ++i) {
                COMPARE_NEAR(c[i + 1].x(), expected[i].x() + p, 1e-9);
                COMPARE_NEAR(c[i + 1].y(), expected[i].y(), 1e-9);
            }
        } else {
            // Under a pull the test compares no exact positions. It asks that no point rises above
            // the top edge and that at least one moves sideways by more than 1.
            double moved = 0;
            for (size_t i = 0; i < expected.size(); ++i) {
                QVERIFY(c[i + 1].y() >= 0);
                moved = std::max(moved, std::abs(c[i + 1].x() - p - expected[i].x()));
            }
            QVERIFY(moved > 1);
        }
    }

    void unusableSizeGivesNoSlab()
    {
        const NotchGlassBackground bg = notchGlassBackground(input(0.5));
        // A NaN size is refused outright, whereas zero is raised to a usable size below.
        QVERIFY(bg.slabs.slabs(QSizeF(kNaN, 100)).empty());
        // Tiny sizes are held at one point: still one finite slab.
        const auto tiny = bg.slabs.slabs(QSizeF(0, 0));
        QCOMPARE(tiny.size(), size_t(1));
        QVERIFY(contourIsFinite(*tiny.front().contour));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestNotchGlassBackground)
#include "test_notch_glass_background.moc"

/*
 * Checks the displacement field that bends a bubble's outline when it is pulled.
 * makeBubbleWarpField() turns size, pull, pinning and inset into an optional field, empty when
 * there is nothing usable to warp; bubbleWarpOffset() then gives the shift of a point in that
 * field. The free mode is a bump around the bubble's centre, optionally faded near the top edge.
 * The pinned mode holds one edge back to the pin depth and lets the opposite edge follow the whole
 * pull. A field must be tested for presence before it is read.
 */
#include "notch/outline/bubble_warp.h"
#include "outline_test_util.h"

#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
}

class TestBubbleWarp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noField_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("pull");
        QTest::addColumn<bool>("adaptive");
        QTest::addColumn<QSizeF>("radii");
        // 0.009 on both axes has a length of about 0.0127, and still makes no field.
        QTest::newRow("pull below threshold") << QSizeF(200, 100) << QPointF(0.009, -0.009) << true
                                              << QSizeF();
        QTest::newRow("bubble 1 wide") << QSizeF(1, 100) << QPointF(0.02, 0) << true << QSizeF();
        QTest::newRow("bubble 1 high") << QSizeF(100, 1) << QPointF(5, 5) << true << QSizeF();
        QTest::newRow("NaN pull") << QSizeF(200, 100) << QPointF(kNaN, 5) << true << QSizeF();
        QTest::newRow("infinite pull") << QSizeF(200, 100) << QPointF(0, kInf) << true << QSizeF();
        QTest::newRow("NaN size") << QSizeF(kNaN, 100) << QPointF(5, 5) << true << QSizeF();
        // Both components are finite, but their length, about 2.1e308, overflows a double. Testing
        // the components alone would let an infinite magnitude through.
        QTest::newRow("overflowing pull") << QSizeF(200, 100) << QPointF(1.5e308, 1.5e308) << false
                                          << QSizeF(70, 70);
        QTest::newRow("fixed radius 0") << QSizeF(200, 100) << QPointF(5, 5) << false
                                        << QSizeF(0, 70);
        // The size shrinks the pull for small bubbles, so one that is large enough as given can
        // fall below the threshold after scaling.
        QTest::newRow("scaled pull too small") << QSizeF(40, 10) << QPointF(0.015, 0.01) << true
                                               << QSizeF();
    }

    void noField()
    {
        QFETCH(QSizeF, size);
        QFETCH(QPointF, pull);
        QFETCH(bool, adaptive);
        QFETCH(QSizeF, radii);
        // Both modes must refuse the same input. The options are the top fade, the fixed radii and
        // whether radii and pull adapt to the size.
        QVERIFY(!makeBubbleWarpField(size, pull, false, 0, {true, radii, adaptive}));
        QVERIFY(!makeBubbleWarpField(size, pull, true, 4, {true, radii, adaptive}));
    }

    void adaptiveScaleAndRadii_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("pull");
        QTest::addColumn<double>("magnitude");
        QTest::addColumn<double>("radiusX");
        QTest::addColumn<double>("radiusY");
        QTest::addColumn<double>("strength");
        // The pull is halved to 5 before the strength is worked out: 0.55 * 5 / 70 is about 0.039.
        QTest::newRow("small bubble halves the pull")
            << QSizeF(60, 20) << QPointF(10, 0) << 5.0 << 70.0 << 70.0 << 0.55 * 5 / 70;
        QTest::newRow("200x100 radii exactly 70")
            << QSizeF(200, 100) << QPointF(10, 0) << 10.0 << 70.0 << 70.0 << 0.55 * 10 / 70;
        // Radii are 0.35 of the size but at least 70: 0.35 * 600 = 210 and 0.35 * 300 = 105. The
        // strength divides by the larger one.
        QTest::newRow("large bubble grows the radii")
            << QSizeF(600, 300) << QPointF(0, -8) << 8.0 << 210.0 << 105.0 << 0.55 * 8 / 210;
        // 0.55 * 1000 / 70 would be about 7.9, so the cap of 0.3 applies. The magnitude itself is
        // not capped.
        QTest::newRow("strength capped") << QSizeF(200, 100) << QPointF(1000, 0) << 1000.0 << 70.0
                                         << 70.0 << 0.3;
    }

    void adaptiveScaleAndRadii()
    {
        QFETCH(QSizeF, size);
        QFETCH(QPointF, pull);
        const auto f = makeBubbleWarpField(size, pull, false, 0);
        QFETCH(double, magnitude);
        QFETCH(double, strength);
        QVERIFY(f);
        COMPARE_NEAR(f->magnitude, magnitude, 1e-12);
        QTEST(f->radiusX, "radiusX");
        QTEST(f->radiusY, "radiusY");
        COMPARE_NEAR(f->strength, strength, 1e-12);
        QCOMPARE(f->center, QPointF(size.width() / 2, size.height() / 2));
        // The call passes no options, so this also pins the top fade as on by default.
        QVERIFY(f->topFade);
    }

    void fixedRadiiWhenNotAdaptive()
    {
        // The same 60x20 bubble has its pull halved when adaptive. With adaptive off the pull
        // stays 10, and radii below 70 are taken as given.
        const auto f = makeBubbleWarpField(QSizeF(60, 20), QPointF(10, 0), false, 0,
                                           {false, QSizeF(30, 12), false});
        QVERIFY(f);
        QCOMPARE(f->magnitude, 10.0);
        QCOMPARE(f->radiusX, 30.0);
        QCOMPARE(f->radiusY, 12.0);
        QVERIFY(!f->topFade);
    }

    void bumpMovesTheCentreByThePull()
    {
        const auto f = makeBubbleWarpField(QSizeF(200, 100), QPointF(10, 5), false, 0);
        QVERIFY(f);
        // At the centre the bump has full weight and the pinch is zero, so the point moves by the
        // pull itself. The centre is 50 down, too deep for the top fade to reach.
        const QPointF d = bubbleWarpOffset(f->center, *f);
        COMPARE_NEAR(d.x(), 10.0, 1e-12);
        COMPARE_NEAR(d.y(), 5.0, 1e-12);
    }

    void bumpPinchesTowardThePullAxis()
    {
        const auto f = makeBubbleWarpField(QSizeF(200, 100), QPointF(0, 20), false, 0);
        QVERIFY(f);
        // A vertical pull draws points on either side of the axis toward it.
        QVERIFY(bubbleWarpOffset({60, 50}, *f).x() > 0);
        // The pull has no x part and both points are level with the centre, so a sideways shift
        // can come only from the pinch.
        QVERIFY(bubbleWarpOffset({140, 50}, *f).x() < 0);
    }

    void topFade_data()
    {
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("xShare");
        QTest::addColumn<double>("yShare");
        // The fade grows over 14 from the top edge. y starts from nothing, x keeps 0.4: at 7 the
        // share is 7 / 14 = 0.5, giving 0.5 for y and 0.4 + 0.6 * 0.5 = 0.7 for x.
        QTest::newRow("on the top edge") << 0.0 << 0.4 << 0.0;
        QTest::newRow("half way into the band") << 7.0 << 0.7 << 0.5;
        QTest::newRow("14 down") << 14.0 << 1.0 << 1.0;
        QTest::newRow("further down") << 30.0 << 1.0 << 1.0;
    }

    void topFade()
    {
        QFETCH(double, y);
        QFETCH(double, xShare);
        QFETCH(double, yShare);
        const QSizeF size(200, 100);
        const auto faded = makeBubbleWarpField(size, QPointF(8, 6), false, 0);
        // Same field without the fade, as the reference. Comparing the two isolates the fade,
        // whatever the bump gives at this point.
        const auto plain = makeBubbleWarpField(size, QPointF(8, 6), false, 0, {false, {}, true});
        QVERIFY(faded && plain);
        const QPointF a = bubbleWarpOffset({70, y}, *faded), b = bubbleWarpOffset({70, y}, *plain);
        COMPARE_NEAR(a.x(), b.x() * xShare, 1e-12);
        COMPARE_NEAR(a.y(), b.y() * yShare, 1e-12);
    }

    void pinnedPullStraightDown()
    {
        const QSizeF size(200, 100);
        const auto f = makeBubbleWarpField(size, QPointF(0, 20), true, 6);
        QVERIFY(f);
        QCOMPARE(f->mode, BubbleWarpMode::Pinned);
        // The centre sits on the edge the pull points to, here the bottom one, not in the middle
        // as in the free mode.
        QCOMPARE(f->center, QPointF(100, 100));
        QCOMPARE(f->pinDepth, 6.0);
        QVERIFY(!f->topFade);
        const double st = f->strength;

        // Top edge: gives way by the pin depth only.
        const QPointF top = bubbleWarpOffset({50, 0}, *f);
        COMPARE_NEAR(top.x(), 0.0, 1e-12);
        COMPARE_NEAR(top.y(), 6.0, 1e-12);
        // Bottom edge: follows the full pull.
        const QPointF bottom = bubbleWarpOffset({50, 100}, *f);
        COMPARE_NEAR(bottom.x(), 0.0, 1e-12);
        COMPARE_NEAR(bottom.y(), 20.0, 1e-12);
        // Half height: pinched toward the middle by 4 st 0.25 (W/2 - x).
        for (double x : {0.0, 30.0, 170.0}) {
            // Vertically the shift runs evenly from 6 at the top to 20 at the bottom, so half way
            // it is 6 + 14 / 2 = 13. The pinch 4 v (1 - v) peaks here at 1 and is zero on both
            // edges.
            const QPointF mid = bubbleWarpOffset({x, 50}, *f);
            COMPARE_NEAR(mid.x(), st * (100 - x), 1e-12);
            COMPARE_NEAR(mid.y(), 13.0, 1e-12);
        }
    }

    void pinnedPullUpMirrors()
    {
        const auto down = makeBubbleWarpField(QSizeF(200, 100), QPointF(0, 20), true, 6);
        const auto up = makeBubbleWarpField(QSizeF(200, 100), QPointF(0, -20), true, 6);
        QVERIFY(down && up);
        for (double y : {0.0, 25.0, 60.0, 100.0}) {
            const QPointF a = bubbleWarpOffset({40, y}, *down);
            // Reflecting y swaps the roles of the edges: the top now moves by the full -20 and the
            // bottom by -6. The sideways pinch keeps its sign.
            const QPointF b = bubbleWarpOffset({40, 100 - y}, *up);
            COMPARE_NEAR(a.x(), b.x(), 1e-12);
            COMPARE_NEAR(a.y(), -b.y(), 1e-12);
        }
    }

    void pinDepthFollowsThePull()
    {
        const auto small = makeBubbleWarpField(QSizeF(200, 100), QPointF(1, 0), true, 6);
        QVERIFY(small);
        // A small pull uses only part of the inset: length 1 gives 6 * 0.5 = 3, while the pull of
        // 20 in the pinned test reaches the full 6.
        COMPARE_NEAR(small->pinDepth, 3.0, 1e-12);
        // A broken inset would turn every offset into NaN and drop the outline.
        const auto broken = makeBubbleWarpField(QSizeF(200, 100), QPointF(10, 0), true, kNaN);
        QVERIFY(broken);
        QCOMPARE(broken->pinDepth, 0.0);
        // The point is off the centre and off the edges, so both parts of the offset take part.
        const QPointF d = bubbleWarpOffset({20, 30}, *broken);
        QVERIFY(std::isfinite(d.x()) && std::isfinite(d.y()));
    }

    void warpEquality()
    {
        const BubbleWarp a{QPointF(3, 4), true, 2};
        QVERIFY(a == (BubbleWarp{QPointF(3, 4), true, 2}));
        QVERIFY(!(a == BubbleWarp{QPointF(3, 4), true, 2.5}));
        QVERIFY(!(a == BubbleWarp{QPointF(3, 4), false, 2}));
        // QPointF's own == is fuzzy and would call these two points equal. BubbleWarp has to
        // compare the coordinates exactly, so that even a change of 1e-13 counts.
        QVERIFY(!(a == BubbleWarp{QPointF(3, 4 + 1e-13), true, 2}));
        QVERIFY(BubbleWarp::zero() == BubbleWarp{});
    }
};

TARVIK_TEST_APPLESS_MAIN(TestBubbleWarp)
#include "test_bubble_warp.moc"

/*
 * Tests the classic notch outline: first the rules for its corner and ear radii, then the finished
 * path built from them. The radii depend on how far the size has grown beyond the resting notch,
 * so their tables follow a value through its rise, its peak and its return. The path tests probe
 * single points just inside and outside the expected curve, using both the path itself and the
 * OutlinePath made from it for hit-testing. The last tests cover grid snapping, moved rectangles
 * and broken input.
 */
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_path.h"
#include "outline_test_util.h"

#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;
// How far a rounded corner reaches along an edge, as a multiple of its radius. A radius of 11
// takes up about 16.8 of each side.
constexpr double kExtent = 1.52866483;
}

class TestNotchShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cornerRadius_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("fineTuningRadius");
        // Below the notch height the radius shrinks slowly: 10 lower costs 0.725, or 0.225 while
        // fine-tuning.
        QTest::newRow("below the notch") << 32.0 << 22.0 << 10.275 << 10.775;
        QTest::newRow("at the notch") << 32.0 << 32.0 << 11.0 << 11.0;
        // The radius climbs from 11 to 40 over the first 100 above the notch, so 50 gives 11 +
        // 14.5 = 25.5. Fine-tuning climbs only to 20, which gives 15.5 here.
        QTest::newRow("half way up") << 32.0 << 82.0 << 25.5 << 15.5;
        QTest::newRow("100 above") << 32.0 << 132.0 << 40.0 << 20.0;
        // Past the peak the radius falls back over the next 400, four times as slowly as it rose:
        // 100 of them cost 7.25, so 40 becomes 32.75.
        QTest::newRow("turning back") << 32.0 << 232.0 << 32.75 << 17.75;
        QTest::newRow("back at the start") << 32.0 << 532.0 << 11.0 << 11.0;
        QTest::newRow("far above") << 32.0 << 2000.0 << 11.0 << 11.0;
        QTest::newRow("shallow notch") << 10.0 << 10.0 << 6.5 << 6.5;
        QTest::newRow("14 pt notch uses 11") << 14.0 << 14.0 << 11.0 << 11.0;
    }

    void cornerRadius()
    {
        QFETCH(double, base);
        QFETCH(double, height);
        QFETCH(double, radius);
        QFETCH(double, fineTuningRadius);
        COMPARE_NEAR(notchCornerRadius(false, height, base), radius, 1e-9);
        COMPARE_NEAR(notchCornerRadius(true, height, base), fineTuningRadius, 1e-9);
    }

    void earRadius_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("radius");
        QTest::newRow("closed") << 185.0 << 32.0 << 5.0;
        // The ear grows from 5 to 24 over the first 300 of extra width, so half of that adds 9.5.
        QTest::newRow("150 wider") << 335.0 << 32.0 << 14.5;
        QTest::newRow("300 wider") << 485.0 << 32.0 << 24.0;
        // The way back takes 1200, so 300 beyond the peak costs a quarter of the 19 gained, or
        // 4.75.
        QTest::newRow("600 wider turns back") << 785.0 << 32.0 << 19.25;
        QTest::newRow("1200 wider") << 1385.0 << 32.0 << 9.75;
        QTest::newRow("narrower than the notch") << 100.0 << 32.0 << 5.0;
        // The corner radius at this height is larger than 3, so no height is left over for an ear.
        QTest::newRow("3 pt high has none") << 185.0 << 3.0 << 0.0;
    }

    void earRadius()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QTEST(notchEarRadius(false, width, height, QSizeF(185, 32)), "radius");
    }

    void earsShrinkNearTheCornerRadius()
    {
        // Height 12 over a 32 pt notch: radius about 9.55, leaving ears of about 2.45.
        const double r = notchCornerRadius(false, 12, 32);
        // The ear may only use the height that the corner leaves free, so the 5 that this width
        // would give is cut to about 2.45.
        COMPARE_NEAR(notchEarRadius(false, 185, 12, QSizeF(185, 32)), 12 - r, 1e-9);
        // 8 pt high: the radius (about 9.26) exceeds the height, so no ears.
        QVERIFY(notchCornerRadius(false, 8, 32) > 8);
        QCOMPARE(notchEarRadius(false, 185, 8, QSizeF(185, 32)), 0.0);
    }

    void closedNotchOutline()
    {
        const QPainterPath p = NotchShape{QSizeF(185, 32), false, 0}.path(QRectF(0, 0, 185, 32));
        // With winding fill, areas covered by several subpaths in the same direction stay solid,
        // where odd-even fill would punch holes.
        QCOMPARE(p.fillRule(), Qt::WindingFill);
        const double ear = kExtent * 5; // ears of radius 5 in 10 pt squares
        const QRectF b = p.boundingRect();
        COMPARE_NEAR(b.left(), -ear, 1e-6);
        COMPARE_NEAR(b.right(), 185 + ear, 1e-6);
        QCOMPARE(b.top(), 0.0);
        QCOMPARE(b.bottom(), 32.0);

        const OutlinePath o = makeOutlinePath(p);
        struct Probe { QPointF at; bool inside; const char *what; };
        const double corner = kExtent * 11;
        // Most probes come in pairs on either side of an edge. The ears begin 1 below the top, so
        // y = 1.5 is inside them and y = 0.5 is not.
        const Probe probes[] = {
            {{92, 16}, true, "body"},
            {{0.5, 31.5}, false, "outside the bottom-left corner"},
            {{0.5, 32 - corner - 0.5}, true, "left side above the corner"},
            {{-0.5, 1.5}, true, "left ear below the 1 pt step"},
            {{185.5, 1.5}, true, "right ear"},
            {{185.5, 0.5}, false, "above the right ear"},
            {{-0.5, 0.5}, false, "above the left ear"},
            {{-ear + 0.3, ear - 0.3}, false, "outside the left ear's curve"},
            {{186, 1 + ear + 0.5}, false, "below the right ear"},
        };
        for (const Probe &pr : probes) {
            // Both hit tests must agree with the table, since one works on the prepared outline
            // and the other on the raw path.
            QVERIFY2(outlineContains(o, pr.at) == pr.inside, pr.what);
            QVERIFY2(p.contains(pr.at) == pr.inside, pr.what);
        }
    }

    void bottomCornersFollowTheRadius()
    {
        // 100 pt above a 32 pt notch: radius 40 (20 while fine-tuning the width). The
        // corner's middle sits about 0.29 r in from both edges.
        const QRectF r(0, 0, 400, 132);
        const double extent = kExtent * 40;
        const OutlinePath o = makeOutlinePath(NotchShape{QSizeF(185, 32), false, 0}.path(r));
        QVERIFY(outlineContains(o, QPointF(399.5, 132 - extent - 0.5)));
        QVERIFY(outlineContains(o, QPointF(400 - extent - 0.5, 131.5)));
        // This point is 8 in from both edges. The middle of the radius 40 corner lies about 11.7
        // in, so the point is cut off; with radius 20 it lies about 5.9 in, so the same point is
        // inside.
        QVERIFY(!outlineContains(o, QPointF(392, 124)));
        const OutlinePath ft = makeOutlinePath(NotchShape{QSizeF(185, 32), true, 0}.path(r));
        QVERIFY(outlineContains(ft, QPointF(392, 124)));
        QVERIFY(!outlineContains(ft, QPointF(395, 127)));
    }

    void shallowRectClampsTheCorners()
    {
        // Radius about 9.8 would reach 15 pt up a 12 pt rect; the corner fits the height.
        const OutlinePath o = makeOutlinePath(
            NotchShape{QSizeF(185, 32), false, 0}.path(QRectF(0, 0, 185, 12)));
        QVERIFY(!o.isEmpty());
        // The bounds must match the rect exactly, even though the corner asks for more height than
        // there is.
        QCOMPARE(o.bounds.top(), 0.0);
        QCOMPARE(o.bounds.bottom(), 12.0);
        QVERIFY(outlineContains(o, QPointF(92, 6)));
    }

    void earsStayAttachedOffTheOrigin()
    {
        const QRectF r(300, 40, 185, 32);
        const QPainterPath p = NotchShape{QSizeF(185, 32), false, 0}.path(r);
        const QPainterPath atOrigin =
            NotchShape{QSizeF(185, 32), false, 0}.path(QRectF(0, 0, 185, 32));
        // The offset is whole, so moving the rect must move the path and change nothing else.
        QCOMPARE(p, atOrigin.translated(300, 40));
        QVERIFY(p.contains(QPointF(299.5, 41.5)));
        QVERIFY(p.contains(QPointF(485.5, 41.5)));
    }

    void snappedToThePixelGrid()
    {
        const QPainterPath p =
            NotchShape{QSizeF(185.3, 31.7), false, 2}.path(QRectF(0.2, 0.1, 300.35, 101.3));
        for (int i = 0; i < p.elementCount(); ++i) {
            // A scale of 2 gives a grid of half points, so twice each coordinate must be a whole
            // number.
            QCOMPARE(std::fmod(p.elementAt(i).x * 2, 1.0), 0.0);
            QCOMPARE(std::fmod(p.elementAt(i).y * 2, 1.0), 0.0);
        }
        const QPainterPath raw =
            NotchShape{QSizeF(185.3, 31.7), false, 0}.path(QRectF(0.2, 0.1, 300.35, 101.3));
        // Snapping moves points but adds or drops none, so the raw path has the same number of
        // elements.
        QCOMPARE(p.elementCount(), raw.elementCount());
        QVERIFY(p != raw);
    }

    void badRectangles()
    {
        const NotchShape shape{QSizeF(185, 32), false, 0};
        QVERIFY(shape.path(QRectF(0, 0, kNaN, 32)).isEmpty());
        QVERIFY(shape.path(QRectF(std::numeric_limits<double>::infinity(), 0, 10, 32)).isEmpty());
        // A rectangle with negative size covers the same area as its normalised form and must give
        // the same outline.
        QCOMPARE(shape.path(QRectF(185, 32, -185, -32)), shape.path(QRectF(0, 0, 185, 32)));
        QVERIFY(makeOutlinePath(shape.path(QRectF(0, 0, 0, 0))).isEmpty());
        // A broken notch size or snap scale does not empty the outline as a broken rect does: the
        // body is still drawn with finite points.
        const QPainterPath broken = NotchShape{QSizeF(kNaN, -4), false, kNaN}.path(
            QRectF(0, 0, 185, 32));
        QVERIFY(outline_test::pathIsFinite(broken));
        QVERIFY(broken.contains(QPointF(92, 16)));
    }
};

TARVIK_TEST_APPLESS_MAIN(TestNotchShape)
#include "test_notch_shape.moc"

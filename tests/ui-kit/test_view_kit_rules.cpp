// Rules of the small views: battery icon, circle button, wheel scrolling, whitespace-free
// text, shapes, marquee, counters and the wallpaper crop.
#include "ui-kit/view_kit_rules.h"

#include <QLineF>
#include <QTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik::view_kit;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
} // namespace

// Calls the rule functions with plain numbers and compares what they return, with no window or QML
// involved. Geometry is checked through bounding boxes and points just inside or outside an edge,
// which leaves the exact path elements free to change. Input that cannot be drawn, such as NaN,
// infinite or negative sizes, is expected to give an empty path.
class ViewKitRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void battery_data()
    {
        QTest::addColumn<int>("percentage"); // -1: no status
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("bolt");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << -1 << true << false << false << false << "0%";
        // Charging is true here, yet no bolt is expected: without a percentage the other flags
        // stay off and the text falls back to "0%".
        QTest::newRow("19 on battery") << 19 << false << true << false << false << "19%";
        // Red needs both a level below 20 and no charging, so the same 19 loses its red here and
        // gains the bolt.
        QTest::newRow("19 charging") << 19 << true << false << false << true << "19%";
        QTest::newRow("20") << 20 << false << false << false << false << "20%";
        QTest::newRow("99") << 99 << false << false << false << false << "99%";
        QTest::newRow("100") << 100 << false << false << true << false << "100%";
    }
    void battery()
    {
        QFETCH(int, percentage);
        QFETCH(bool, charging);
        QFETCH(bool, red);
        QFETCH(bool, full);
        QFETCH(bool, bolt);
        QFETCH(QString, text);
        // Turns the table's -1 into an empty optional, as the rule takes a missing status that
        // way.
        const BatteryLook look = batteryLook(percentage < 0 ? std::nullopt : std::optional<int>(percentage), charging);
        QCOMPARE(look.red, red);
        QCOMPARE(look.full, full);
        QCOMPARE(look.charging, bolt);
        QCOMPARE(look.centreText, text);
    }

    void batteryRocks()
    {
        QCOMPARE(batteryRockAngle(0), 0.0);
        // Sampled just before the peak at 0.1, where the angle is nearly 15 degrees.
        QCOMPARE(batteryRockAngle(0.1 - 1e-9) > 14.9, true);
        // QCOMPARE tolerates a relative error, which is no help around 0, so this compares the
        // absolute difference.
        QVERIFY(std::abs(batteryRockAngle(0.2)) < 1e-6);
        QVERIFY(std::abs(batteryRockAngle(0.05) - 7.5) < 1e-9);
        // The rocking ends at rest on 15° and returns to 0 over the last 0.1 s.
        QVERIFY(batteryRockAngle(0.6001) > 14.9);
        // Half way through the closing 0.1 s the angle is half of 15, that is 7.5.
        QVERIFY(std::abs(batteryRockAngle(0.65) - 7.5) < 1e-6);
        QCOMPARE(batteryRockAngle(kBatteryRockDuration), 0.0);
        QCOMPARE(batteryRockAngle(kNaN), 0.0);
    }

    void circleButton()
    {
        const QRectF frame(0, 0, 27, 27);
        const QPainterPath plain = outsetShape(frame, 0, 0, 0, 0, 13.5);
        QCOMPARE(plain.boundingRect(), frame);
        QVERIFY(!plain.contains(QPointF(1, 1))); // a circle: the corner is outside
        const QPainterPath grown = outsetShape(frame, 6, 6, 6, 6, 13.5);
        // Outsets of 6 on each side turn 27 into 27 + 12 = 39 and move the origin to -6.
        QCOMPARE(grown.boundingRect(), QRectF(-6, -6, 39, 39));
        QVERIFY(grown.contains(QPointF(-5, 13)));
        // Negative outsets shrink the shape: 27 - 20 leaves 7 points starting at 10. With -20 the
        // size would be 27 - 40, below zero, and the path is empty.
        QCOMPARE(outsetShape(frame, -10, -10, -10, -10, 13.5).boundingRect(), QRectF(10, 10, 7, 7));
        QVERIFY(outsetShape(frame, -20, -20, -20, -20, 13.5).isEmpty());
        QVERIFY(outsetShape(frame, kNaN, 0, 0, 0, 13.5).isEmpty());

        QCOMPARE(circleSymbolOpacity(true, false), 0.75);
        QCOMPARE(circleSymbolOpacity(true, true), 1.0);
        QCOMPARE(circleSymbolOpacity(false, false), 1.0);
        QVERIFY(circleButtonSpins(true, false));
        QVERIFY(!circleButtonSpins(true, true));
    }

    void wheel_data()
    {
        QTest::addColumn<double>("document");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("x"); // -1: standard handling
        // The view is 200 wide and starts at 100. The larger delta wins, here -30 over 5, and is
        // subtracted: 100 + 30 = 130.
        QTest::newRow("scrolls right") << 600.0 << 5.0 << -30.0 << 130.0;
        QTest::newRow("stops at 0") << 600.0 << 0.0 << 150.0 << 0.0;
        // The furthest offset is 600 - 200 = 400, so 100 + 500 is cut to 400.
        QTest::newRow("stops at the end") << 600.0 << 0.0 << -500.0 << 400.0;
        // Deltas of equal size have no dominant direction, so the rule returns nothing and
        // standard handling applies.
        QTest::newRow("equal deltas") << 600.0 << 10.0 << -10.0 << -1.0;
        // Here 150 - 200 is negative; the limit must become 0 and not a negative offset.
        QTest::newRow("narrower document") << 150.0 << 0.0 << -30.0 << 0.0;
    }
    void wheel()
    {
        QFETCH(double, document);
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, x);
        const std::optional<double> got = wheelScrollX(100, 200, document, dx, dy);
        // A real offset is never negative in these rows, which leaves -1 free to mean an empty
        // result.
        QCOMPARE(got.has_value(), x >= 0);
        if (got)
            QCOMPARE(*got, x);
    }

    void whitespace()
    {
        QCOMPARE(withoutWhitespace(QStringLiteral("a b")), QStringLiteral("ab"));
        QCOMPARE(withoutWhitespace(QStringLiteral("key\n")), QStringLiteral("key"));
        // Whitespace is meant in the Unicode sense: the no-break space and the em space go as well
        // as the tab.
        QCOMPARE(withoutWhitespace(QStringLiteral("\t x\u00a0y\u2003")), QStringLiteral("xy"));
    }

    void comet()
    {
        const QRectF rect(0, 0, 100, 20);
        const QPainterPath capsule = horizontalComet(rect, 1, 1, false, 0);
        QCOMPARE(capsule.boundingRect(), rect);
        QVERIFY(capsule.contains(QPointF(50, 10)));
        QVERIFY(!capsule.contains(QPointF(1, 1)));

        const QPainterPath tapered = horizontalComet(rect, 1, 0.2, false, 0);
        // The upper edge runs from (10, 0) to (98, 8).
        QVERIFY(tapered.contains(QPointF(54, 4.5)));
        // With a right end of 0.2 * 20 = 4 points, half way along the edge, at x = 54, the
        // boundary is y = 4. The points at 4.5 and 3.5 therefore fall on opposite sides of it.
        QVERIFY(!tapered.contains(QPointF(54, 3.5)));
        QVERIFY(!tapered.contains(QPointF(97, 7)));

        const QPainterPath smooth = horizontalComet(rect, 1, 1, true, 4);
        // The smooth outline starts at the middle of the left end.
        QCOMPARE(smooth.pointAtPercent(0), QPointF(0, 10));
        QVERIFY(smooth.contains(QPointF(99.5, 10)));
        for (const QRectF& bad : {QRectF(0, 0, kNaN, 20), QRectF(0, 0, -5, 20), QRectF(kInf, 0, 10, 10)})
            QVERIFY(horizontalComet(bad, 1, 1, false, 0).isEmpty());
        QVERIFY(horizontalComet(rect, -1, 1, false, 0).isEmpty());
    }

    void triangle()
    {
        const QRectF rect(0, 0, 100, 100);
        const QPainterPath sharp = roundedTriangle(rect, 0);
        // The height of an equilateral triangle of side 100, about 86.6; it appears as the width
        // because the triangle points sideways.
        const double t = std::sqrt(3.0) / 2 * 100;
        QVERIFY(std::abs(sharp.boundingRect().width() - t) < 1e-6);
        QVERIFY(sharp.contains(QPointF(50, 50)));
        // A radius beyond half the side is half the side: as round as it can be.
        QCOMPARE(roundedTriangle(rect, 500).boundingRect(), roundedTriangle(rect, 50).boundingRect());
        // Rounding cuts back the tip, so the shape gets narrower than the sharp one.
        QVERIFY(roundedTriangle(rect, 10).boundingRect().width() < t);
        QVERIFY(roundedTriangle(QRectF(0, 0, 0.5, 10), 1).isEmpty());
        QVERIFY(roundedTriangle(QRectF(kNaN, 0, 10, 10), 1).isEmpty());
        QVERIFY(roundedTriangle(QRectF(0, 0, kInf, 10), 1).isEmpty());
    }

    void sun()
    {
        const QPainterPath path = sunShape(QRectF(0, 0, 100, 20), 1);
        // Core radius 18, rays 34 to 50; the height plays no part.
        QCOMPARE(path.boundingRect(), QRectF(0, -40, 100, 100));
        // The seventh ray points up and to the right, from 34 to 50.
        const QPainterPath rays = sunShape(QRectF(0, 0, 100, 100), 1);
        // The last two elements are the inner and outer ends of the final ray, so this relies on
        // the rays being added after the core and each drawn outwards.
        const int last = rays.elementCount() - 1;
        QVERIFY(std::abs(QLineF(QPointF(50, 50), rays.elementAt(last)).length() - 50) < 1e-9);
        QVERIFY(std::abs(QLineF(QPointF(50, 50), rays.elementAt(last - 1)).length() - 34) < 1e-9);
        QVERIFY(rays.elementAt(last).x > 50 && rays.elementAt(last).y < 50);
        // Rays of length 0 draw nothing beyond the core.
        const QPainterPath flat = sunShape(QRectF(0, 0, 100, 100), 0);
        // The core consists of curves, so a line element can come only from a ray.
        int lines = 0;
        for (int i = 0; i < flat.elementCount(); ++i)
            lines += flat.elementAt(i).isLineTo() ? 1 : 0;
        QCOMPARE(lines, 0);
        QVERIFY(sunShape(QRectF(0, 0, 100, 100), kNaN).isEmpty());
        QVERIFY(sunShape(QRectF(0, 0, -1, 100), 1).isEmpty());
    }

    void marquee()
    {
        const MarqueePlan fits = marqueePlan(150, 20, 200, 20, 40, 0, 12, 30);
        QVERIFY(fits.visible);
        QVERIFY(!fits.scrolls && !fits.secondCopy);
        QCOMPARE(fits.leadingPadding, 0.0);
        QCOMPARE(fits.fade, 0.0);

        const MarqueePlan wide = marqueePlan(300, 20, 200, 20, 40, 4, 12, 30);
        QVERIFY(wide.scrolls && wide.secondCopy);
        // One loop covers the content and the gap: 300 + 40 = 340, which at 30 points per second
        // takes about 11.3 s.
        QCOMPARE(wide.distance, 340.0);
        QVERIFY(std::abs(wide.duration - 340.0 / 30) < 1e-9);
        QCOMPARE(wide.leadingPadding, 12.0);
        QCOMPARE(marqueePlan(300, 20, 200, 20, 40, 4, 0, 30).leadingPadding, 4.0);

        QVERIFY(!marqueePlan(0, 0, 200, 20, 40, 0, 0, 30).visible);
        QVERIFY(!marqueePlan(300, 20, 0, 0, 40, 0, 0, 30).scrolls);
        // The duration divides by the speed, so zero, negative and NaN speeds must leave the
        // marquee still.
        for (double speed : {0.0, -5.0, kNaN})
            QVERIFY(!marqueePlan(300, 20, 200, 20, 40, 0, 12, speed).scrolls);
    }

    void remaining_data()
    {
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("an hour left") << 3600.0 << 2.0 << "1h";
        QTest::newRow("a second later") << 3601.0 << 2.0 << "59m 59s";
        // 90061 s is 86400 + 3600 + 60 + 1, one of each unit.
        QTest::newRow("all parts") << 0.0 << (90061.0 / 3600) << "1d 1h 1m 1s";
        // Units that come to zero are left out, so a full day reads "1d".
        QTest::newRow("one day") << 0.0 << 24.0 << "1d";
        QTest::newRow("hour and minute") << 0.0 << (3660.0 / 3600) << "1h 1m";
        QTest::newRow("59 s") << 0.0 << (59.0 / 3600) << "59s";
        // 59.5 s remain and the half is cut off, not rounded up to a minute.
        QTest::newRow("fraction dropped") << 0.5 << (60.0 / 3600) << "59s";
        // This row and the three after it expect an empty text: no time is left, or the length is
        // not finite.
        QTest::newRow("deadline passed") << 7300.0 << 2.0 << "";
        QTest::newRow("exactly due") << 7200.0 << 2.0 << "";
        QTest::newRow("infinite") << 0.0 << kInf << "";
        QTest::newRow("not a number") << 0.0 << kNaN << "";
    }
    void remaining()
    {
        QFETCH(double, elapsed);
        QFETCH(double, hours);
        QFETCH(QString, text);
        const double start = 1'700'000'000;
        QCOMPARE(remainingText(start + elapsed, start, hours), text);
    }

    void timeLeft()
    {
        QCOMPARE(timeLeftText(true, 80, std::nullopt), QStringLiteral("80%"));
        // 135 minutes shows as whole hours, dropping the 15 minutes; below an hour, as in the next
        // line, minutes are used.
        QCOMPARE(timeLeftText(false, 80, 135), QStringLiteral("2h"));
        QCOMPARE(timeLeftText(false, 80, 45), QStringLiteral("45m"));
        QCOMPARE(timeLeftText(false, 80, 0), QString());
        QCOMPARE(timeLeftText(false, 80, std::nullopt), QString());
    }

    void wallpaper()
    {
        QCOMPARE(wallpaperLayoutSize(std::nullopt), QSizeF(1920, 1080));
        // The fallback works per dimension: the valid width 1512 is kept and only the zero height
        // becomes 1080.
        QCOMPARE(wallpaperLayoutSize(QSizeF(1512, 0)), QSizeF(1512, 1080));
        // The crop is centred across, (1512 - 300) / 2 = 606, and starts at the top edge.
        QCOMPARE(wallpaperVisibleRect(QSizeF(1512, 982), QSizeF(300, 200)), QRectF(606, 0, 300, 200));
        QCOMPARE(wallpaperVisibleRect(QSizeF(1512, 982), QSizeF(-5, 200)).width(), 0.0);
    }
};

TARVIK_TEST_APPLESS_MAIN(ViewKitRulesTest)
#include "test_view_kit_rules.moc"

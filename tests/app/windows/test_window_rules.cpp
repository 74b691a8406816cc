/*
 * Checks the arithmetic behind the window flights and window pictures without opening a window.
 * The first tables cover how far a window's anchor shifts towards its origin and how it tilts and
 * drifts when closing; such values are then passed to openTransition and closeTransition, whose
 * frames are sampled at the start and the end. The rest covers recovering a window's own pixels
 * from two pictures and turning a window rect into a global one. Each table belongs to the test of
 * the same name, and its column names must match the QFETCH names.
 */
#include "app/windows/snapshot_transition.h"
#include "app/windows/window_snapshot.h"

#include <QTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik;
namespace rules = tarvik::animated_window_rules;
using P = SnapshotProperty;

namespace {
using tarvik::testing::kNaN;

// The default is 4 by 2 pixels, which the tests below pair with a size of 2 by 1 points, as on a
// screen with two pixels to a point.
QImage filled(QColor colour, QSize size = {4, 2})
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}
} // namespace

class TestWindowRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows agree with the origin's distance from the frame's centre divided by the room the
    // window leaves: (650 - 500) / (1000 - 400) = 0.25, negative to the left.
    void anchorShift_data()
    {
        QTest::addColumn<double>("originX");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("shift");
        const QRectF atZero(0, 25, 1000, 700);
        const QRectF second(1512, 25, 1000, 700);
        QTest::newRow("from the centre") << 500.0 << atZero << 400.0 << 0.0;
        QTest::newRow("right of centre") << 650.0 << atZero << 400.0 << 0.25;
        QTest::newRow("left of centre") << 350.0 << atZero << 400.0 << -0.25;
        // Here 500 / 600 would be about 0.83; the limit of one half keeps the anchor within the
        // window's edges, as it is measured from the middle.
        QTest::newRow("capped at one half") << 1000.0 << atZero << 400.0 << 0.5;
        // The frame's own half-width, not its global position, bounds the shift.
        QTest::newRow("second screen") << 2162.0 << second << 400.0 << 0.25;
        // With no room left the divisor would be zero or negative, so the shift is 0.
        QTest::newRow("window as wide as the frame") << 500.0 << atZero << 1000.0 << 0.0;
        QTest::newRow("wider than the frame") << 900.0 << atZero << 1200.0 << 0.0;
        QTest::newRow("no origin value") << kNaN << atZero << 400.0 << 0.0;
    }
    void anchorShift()
    {
        QFETCH(double, originX);
        QFETCH(QRectF, frame);
        QFETCH(double, width);
        QFETCH(double, shift);
        QCOMPARE(rules::anchorShift(originX, frame, width), shift);
    }

    // The tilt grows evenly to 25 degrees at one half-width from the centre, then falls evenly to
    // 0 at five. 250 of 500 gives 12.5; 1500 is three half-widths, midway down the falling side,
    // and gives 12.5 again. A half-width of 0 gives 0 and avoids the division.
    void closeTilt_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("half");
        QTest::addColumn<double>("tilt");
        QTest::newRow("centred: none") << 0.0 << 500.0 << 0.0;
        QTest::newRow("left of centre leans right") << 250.0 << 500.0 << 12.5;
        QTest::newRow("half a screen") << 500.0 << 500.0 << 25.0;
        QTest::newRow("right of centre leans left") << -500.0 << 500.0 << -25.0;
        QTest::newRow("three half-widths: less") << 1500.0 << 500.0 << 12.5;
        QTest::newRow("five half-widths: none") << 2500.0 << 500.0 << 0.0;
        QTest::newRow("farther still: none") << 4000.0 << 500.0 << 0.0;
        QTest::newRow("no screen") << 300.0 << 0.0 << 0.0;
    }
    void closeTilt()
    {
        QFETCH(double, offset);
        QFETCH(double, half);
        QFETCH(double, tilt);
        // Adding 0.0 turns a negative zero into a plain one.
        QCOMPARE(rules::closeTilt(offset, half) + 0.0, tilt);
    }

    // The offset is the screen's centre minus the window's: 2012 - 1912 = 100. It is positive for
    // a window left of the centre, the sign closeTilt expects, and both centres include the
    // screen's own position.
    void closeOffsetOnAScreenAwayFromTheOrigin()
    {
        const QRectF screen(1512, 0, 1000, 800);
        QCOMPARE(rules::closeOffset(screen, QRectF(1512 + 300, 100, 200, 100)), 100.0);
        QCOMPARE(rules::closeOffset(screen, QRectF(1512 + 400, 100, 200, 100)), 0.0);
    }

    void openGrowsOutOfTheOriginAndEndsOnTheWindow()
    {
        const QRectF frame(300, 200, 400, 300);
        const auto t = rules::openTransition(frame, {650, 10}, 0.25);
        const SnapshotFrame first = t.at(0);
        QCOMPARE(first[P::y], -22.0);
        QCOMPARE(first[P::opacity], 0.0);
        QCOMPARE(first[P::blur], 120.0);
        QCOMPARE(first[P::scaleX], 0.01);
        QCOMPARE(first[P::scaleY], 0.2);
        QCOMPARE(first[P::rotation], -5.0);
        // The anchor starts from the middle of the top edge, so a shift of 0.25 gives 0.5 + 0.25 =
        // 0.75.
        QCOMPARE(first.anchor, QPointF(0.75, 0.0));

        const SnapshotFrame last = t.at(t.duration());
        // The last frame must match the window exactly, because the real window replaces the
        // picture there and a difference would show as a jump.
        QCOMPARE(last.topLeft(), frame.topLeft());
        QCOMPARE(last[P::scaleX], 1.0);
        QCOMPARE(last[P::scaleY], 1.0);
        QCOMPARE(last[P::opacity], 1.0);
        QCOMPARE(last[P::blur], 0.0);
        QCOMPARE(last[P::rotation], 0.0);

        // The second width spring takes over from where the first one is, without a jump.
        const double handOver = t.springs()[3].delay;
        // A delay of zero would leave no time before the hand-over to compare with. Index 3 ties
        // this test to the order in which openTransition lists its springs.
        QVERIFY(handOver > 0);
        QVERIFY(std::abs(t.at(handOver - 1e-6)[P::scaleX] - t.at(handOver + 1e-6)[P::scaleX]) < 1e-3);
    }

    void closeFliesUpAndNarrowsToASliver()
    {
        const QRectF frame(100, 300, 400, 300);
        const auto t = rules::closeTransition(frame, 500, 25);
        const SnapshotFrame first = t.at(0);
        QCOMPARE(first.topLeft(), frame.topLeft());
        QCOMPARE(first[P::scaleY], 1.0);
        const SnapshotFrame last = t.at(t.duration());
        // The picture ends 350 above the frame's top, at y = -50. Across, it ends at 100 + 0.65 *
        // 400 + 500 = 860, where 500 is the offset passed in; the tilt passed in becomes the final
        // rotation.
        QCOMPARE(last[P::y], 300.0 - 350.0);
        QCOMPARE(last[P::x], 100.0 + 0.65 * 400 + 500);
        QCOMPARE(last[P::scaleX], 0.01);
        QCOMPARE(last[P::scaleY], 0.01);
        QCOMPARE(last[P::rotation], 25.0);
        QCOMPARE(last[P::blur], 120.0);
    }

    // Alpha comes from how far the composite differs from the backdrop. Grey 128 over black gives
    // alpha 128 with premultiplied colour 128, that is, half-covering white; black over white
    // gives alpha 255 with colour 0. A difference of 3 in one channel counts as noise and stays
    // transparent.
    void extractForeground_data()
    {
        QTest::addColumn<QColor>("composite");
        QTest::addColumn<QColor>("backdrop");
        QTest::addColumn<QColor>("pixel"); // premultiplied bytes
        QTest::newRow("identical: transparent") << QColor(90, 120, 200) << QColor(90, 120, 200) << QColor(0, 0, 0, 0);
        QTest::newRow("within the noise") << QColor(93, 120, 200) << QColor(90, 120, 200) << QColor(0, 0, 0, 0);
        QTest::newRow("white over black") << QColor(255, 255, 255) << QColor(0, 0, 0) << QColor(255, 255, 255, 255);
        QTest::newRow("grey over black") << QColor(128, 128, 128) << QColor(0, 0, 0) << QColor(128, 128, 128, 128);
        QTest::newRow("black over white") << QColor(0, 0, 0) << QColor(255, 255, 255) << QColor(0, 0, 0, 255);
    }
    void extractForeground()
    {
        QFETCH(QColor, composite);
        QFETCH(QColor, backdrop);
        QFETCH(QColor, pixel);
        const auto out = window_snapshot::extractForeground(filled(composite), filled(backdrop), QSizeF(2, 1));
        QVERIFY(out);
        QCOMPARE(out->format(), QImage::Format_RGBA8888_Premultiplied);
        // Row 1, byte 12 is the fourth pixel of the second row, the last one in the picture, so
        // the whole image must have been processed.
        const uchar* p = out->constScanLine(1) + 4 * 3;
        QCOMPARE(QColor(p[0], p[1], p[2], p[3]), pixel);
        QCOMPARE(out->deviceIndependentSize(), QSizeF(2, 1));
    }

    void extractForegroundRefusesMismatchedPictures()
    {
        QVERIFY(!window_snapshot::extractForeground(filled(Qt::white), filled(Qt::black, {4, 3}), QSizeF(4, 3)));
        // Two null images agree in size, so they need a refusal of their own.
        QVERIFY(!window_snapshot::extractForeground(QImage(), QImage(), QSizeF(1, 1)));
    }

    // An accepted rect is moved by the window's position: x 10 in a window at 1512 becomes 1522.
    // Rects that are too thin, empty, negative or not a number give no result, so no capture is
    // tried with them.
    void captureRect_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("captured");
        QTest::newRow("a widget") << QRectF(10, 5, 40, 30) << true;
        QTest::newRow("half a point wide") << QRectF(10, 5, 0.5, 40) << false;
        QTest::newRow("no height") << QRectF(10, 5, 40, 0) << false;
        QTest::newRow("negative") << QRectF(10, 5, -40, 30) << false;
        QTest::newRow("not a number") << QRectF(kNaN, 5, 40, 30) << false;
    }
    void captureRect()
    {
        QFETCH(QRectF, rect);
        QFETCH(bool, captured);
        const auto global = window_snapshot::captureRect(QRect(1512, 0, 1512, 200), rect);
        QCOMPARE(bool(global), captured);
        if (global)
            QCOMPARE(*global, rect.translated(1512, 0));
    }
};

// QImage and QColor work without a GUI application, so these tests run without a display.
TARVIK_TEST_GUILESS_MAIN(TestWindowRules)
#include "test_window_rules.moc"

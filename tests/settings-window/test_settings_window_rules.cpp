// Saved-frame check, placement and the move clear of a notch held open (y-up coordinates).
#include "settings-window/settings_window_rules.h"
#include "settings-window/spring_move.h"

#include <QTest>

#include <cmath>

using namespace tarvik;
namespace sm = tarvik::spring_move;

namespace {
// A 400 × 300 frame whose title band (28 high title bar → band 14) spans y 786..800.
const QRectF kFrame(100, 500, 400, 300);
constexpr double kTitleBar = 28;
} // namespace

// The rules are plain functions of rectangles and numbers, so no window or screen is needed. With
// y growing upwards, a rectangle's y is its bottom edge, and "below" means subtracting.
class SettingsWindowRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedFrame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unusable");
        QTest::newRow("narrow") << "10 10 150 400" << true;
        QTest::newRow("low") << "10 10 400 100" << true;
        QTest::newRow("exactly the minimum") << "0 0 200 120" << false;
        // Fewer than four numbers is no frame at all, which is not the same as an unusable one;
        // the empty string falls under this too.
        QTest::newRow("three numbers") << "10 10 150" << false;
        QTest::newRow("words skipped") << "x 1 y 2 300 300" << false;
        // Shows that reading goes on past a word: the numbers are 1, 2, 150 and 100, a frame that
        // is too small. Stopping at "foo" would leave one number and the answer false.
        QTest::newRow("words between numbers") << "1 foo 2 150 100" << true;
        QTest::newRow("extra spaces") << "  1   2  300   300 " << false;
        // "nan" has to count as a number and not as a word to skip; skipped, it would leave three
        // numbers and the frame would pass.
        QTest::newRow("not a number") << "1 2 nan 300" << true;
        QTest::newRow("infinite") << "1 2 300 inf" << true;
        QTest::newRow("empty") << "" << false;
    }
    void savedFrame()
    {
        QFETCH(QString, text);
        QFETCH(bool, unusable);
        QCOMPARE(settings_window::savedFrameUnusable(text), unusable);
    }

    void placement_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QList<QRectF>>("outlines");
        QTest::addColumn<QRectF>("placed");
        const QRectF screen(0, 0, 1000, 800);
        const QRectF visible(0, 40, 1000, 730); // a bar below, a strip at the top
        // x = (1000 − 400) / 2 = 300 from the screen, y = 40 + (730 − 300) / 2 = 255 from the
        // visible frame.
        QTest::newRow("centred") << screen << visible << QList<QRectF>{} << QRectF(300, 255, 400, 300);
        QTest::newRow("second screen") << QRectF(1000, 0, 600, 500) << QRectF(1000, 0, 600, 500) << QList<QRectF>{}
                                       << QRectF(1100, 100, 400, 300);
        // Centring on the screen gives x = 300, left of the visible 650..1000. That range is
        // narrower than the window, so both edges cannot fit; the right one is kept: 1000 − 400 =
        // 600.
        QTest::newRow("narrow visible frame keeps x inside")
            << screen << QRectF(650, 40, 350, 730) << QList<QRectF>{} << QRectF(600, 255, 400, 300);
        // The tallest outline wins; the first among equals.
        QTest::newRow("below the tallest outline")
            << screen << visible << QList<QRectF>{{400, 700, 200, 100}, {300, 600, 400, 200}, {0, 600, 50, 200}}
            << QRectF(300, 600 - 24 - 300, 400, 300);
        // y is 300 − 24 − 300 = −24, under the visible bottom at 40. That is allowed, as the
        // window's top at 276 still leaves the title bar in view.
        QTest::newRow("may hang below the visible frame")
            << screen << visible << QList<QRectF>{{300, 300, 400, 500}} << QRectF(300, 300 - 24 - 300, 400, 300);
        // The gap would put the window's top at 60 − 24 = 36, under the visible bottom. It is
        // raised until the 28 of the title bar fit above 40, so the top is at 68.
        QTest::newRow("but keeps its title bar inside")
            << screen << visible << QList<QRectF>{{300, 60, 400, 740}} << QRectF(300, 40 + 28 - 300, 400, 300);
        // Centring would give 40 + (200 − 300) / 2 = −10; the bottom edge is lifted to 40 and the
        // window sticks out at the top.
        QTest::newRow("taller than the visible frame rises to its bottom")
            << screen << QRectF(0, 40, 1000, 200) << QList<QRectF>{} << QRectF(300, 40, 400, 300);
    }
    void placement()
    {
        QFETCH(QRectF, screen);
        QFETCH(QRectF, visible);
        QFETCH(QList<QRectF>, outlines);
        QFETCH(QRectF, placed);
        QCOMPARE(settings_window::placeWindow(QSizeF(400, 300), screen, visible, outlines, kTitleBar), placed);
    }

    void coverage_data()
    {
        QTest::addColumn<QRectF>("outline");
        QTest::addColumn<bool>("covers");
        // The band is 400 wide: 336 / 400 is 0.84 and 340 / 400 is 0.85, so the limit itself
        // already counts as covered.
        QTest::newRow("84 %") << QRectF(100, 700, 336, 200) << false;
        QTest::newRow("85 %") << QRectF(100, 700, 340, 200) << true;
        // This outline ends at y 700, under the band at 786: hiding the window's content does not
        // count, only its title band does.
        QTest::newRow("only the lower part") << QRectF(0, 400, 1000, 300) << false;
        // It starts at 800, exactly where the band ends, so the overlap has no height.
        QTest::newRow("touching edge") << QRectF(0, 800, 1000, 100) << false;
    }
    void coverage()
    {
        QFETCH(QRectF, outline);
        QFETCH(bool, covers);
        const QRectF band = sm::titleBand(kFrame, kTitleBar);
        QCOMPARE(band, QRectF(100, 786, 400, 14));
        QCOMPARE(sm::coveringOutline(band, {outline}).has_value(), covers);
        // Without a title bar the band is empty, and an empty band is never covered, whatever the
        // outline.
        QVERIFY(!sm::coveringOutline(sm::titleBand(kFrame, 0), {outline}));
    }

    void quarterLeftFree()
    {
        const QRectF band(100, 786, 400, 14);
        // A quarter of 400 is 100. An outline starting at 200 leaves 100..200 free, just enough;
        // starting at 199 it leaves 99.
        QVERIFY(sm::bandIsFree(band, QRectF(200, 700, 1000, 200)));
        QVERIFY(!sm::bandIsFree(band, QRectF(199, 700, 1000, 200)));
        QVERIFY(sm::bandIsFree(band, QRectF(0, 0, 50, 50)));
    }

    void searchFindsShortestPerFamily()
    {
        // The outline spans y 780..810 and reaches far past the band on both sides. Freeing a
        // quarter sideways would take a shift of 200 or more, so the shortest ways out are up and
        // down.
        const QRectF outline(0, 780, 1000, 30);
        // Up: the band must rise 24, at least 28 points away; 58° is the first angle there.
        const auto up = sm::search(sm::Family::upward, kFrame, kTitleBar, outline, std::nullopt);
        QVERIFY(up);
        QCOMPARE(up->distance, 28);
        // 28 · cos 58° = 14.8 and 28 · sin 58° = 23.7 round to 15 and 24, which lifts the band's
        // bottom from 786 to 810, the outline's top edge.
        QCOMPARE(up->frame, kFrame.translated(15, 24));
        // Down: it must sink 20, at least 23 points away; 238° is the first angle there
        // (y = round(−19.505) = −20: halves go away from zero).
        const auto down = sm::search(sm::Family::downward, kFrame, kTitleBar, outline, std::nullopt);
        QVERIFY(down);
        QCOMPARE(down->distance, 23);
        // 23 · cos 238° = −12.2 rounds to −12; sinking by 20 brings the band's top from 800 to
        // 780, the outline's bottom edge.
        QCOMPARE(down->frame, kFrame.translated(-12, -20));

        // Bounds that end at the band's top leave no way up.
        const QRectF bounds(0, 0, 1000, 800);
        // The frame's top is already at 800, the upper bound, so any rise would leave the bounds;
        // the way down is unaffected by them.
        QVERIFY(!sm::search(sm::Family::upward, kFrame, kTitleBar, outline, bounds));
        QCOMPARE(sm::search(sm::Family::downward, kFrame, kTitleBar, outline, bounds)->distance, 23);
        // Nowhere free within bounds.
        QVERIFY(!sm::search(sm::Family::downward, kFrame, kTitleBar, QRectF(-5000, -5000, 10000, 10000),
                            QRectF(0, 0, 1000, 800)));
    }

    // The preferred family is the opposite of the last move. It wins while its distance is at most
    // 1.6 times the other's: against 70 the limit is 112, so 100 is taken and 120 is not. A
    // distance of 0 stands for nothing found.
    void familyChoice_data()
    {
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::addColumn<bool>("lastWentDown");
        QTest::addColumn<bool>("takesUp");
        QTest::newRow("preferred up within 1.6") << 100 << 70 << true << true;
        QTest::newRow("preferred up too far") << 120 << 70 << true << false;
        QTest::newRow("preferred down within 1.6") << 70 << 100 << false << false;
        QTest::newRow("preferred down too far") << 70 << 120 << false << true;
        // A family found alone is taken however far it is and whichever direction is preferred.
        QTest::newRow("only up") << 500 << 0 << false << true;
        QTest::newRow("only down") << 0 << 500 << true << false;
    }
    void familyChoice()
    {
        QFETCH(int, up);
        QFETCH(int, down);
        QFETCH(bool, lastWentDown);
        QFETCH(bool, takesUp);
        const QRectF upFrame = kFrame.translated(0, up);
        const QRectF downFrame = kFrame.translated(0, -down);
        auto found = [](int d, const QRectF& f) { return d ? std::optional<sm::Found>({d, f}) : std::nullopt; };
        const auto choice = sm::choose(kFrame, found(up, upFrame), found(down, downFrame), lastWentDown);
        QVERIFY(choice);
        QCOMPARE(choice->frame, takesUp ? upFrame : downFrame);
        QCOMPARE(choice->wentDown, !takesUp);
        QVERIFY(!sm::choose(kFrame, std::nullopt, std::nullopt, lastWentDown));
    }

    void curve()
    {
        const QPointF start(0, 0), end(100, 0);
        // The control point lies beside the middle of the path, 22 off for a length of 100, and
        // the sign of the side decides which way the path bends.
        QCOMPARE(sm::controlPoint(start, end, 1), QPointF(50, 22));
        QCOMPARE(sm::controlPoint(start, end, -1), QPointF(50, -22));
        // A path without length has no direction to step aside from, so the control point falls
        // back to the start.
        QCOMPARE(sm::controlPoint(start, start, 1), start);

        const QPointF control = sm::controlPoint(start, end, 1);
        QCOMPARE(sm::pointAt(start, control, end, 0).point, start);
        QVERIFY(!sm::pointAt(start, control, end, 0.8).done);
        // The motion is over between 0.8 s and 0.85 s. Once done, the point is exactly the end and
        // not the spring's last value, so no remainder is left.
        const sm::PathPoint settled = sm::pointAt(start, control, end, 0.85);
        QVERIFY(settled.done);
        QCOMPARE(settled.point, end);
        // It overshoots a little before settling.
        double furthest = 0;
        // Samples at 60 frames a second and stops before the settled phase, where the point would
        // simply be the end.
        for (double t = 0; t < 0.84; t += 1.0 / 60)
            furthest = std::max(furthest, sm::pointAt(start, control, end, t).point.x());
        QVERIFY(furthest > 100);

        // At scale 2 the grid is half a point: 1.25 · 2 = 2.5 rounds to 3, which is 1.5. Halves go
        // away from zero, so −1.25 gives −1.5 and, at scale 1, −2.5 gives −3.
        QCOMPARE(sm::snapToPixels(QPointF(1.25, -1.25), 2), QPointF(1.5, -1.5));
        QCOMPARE(sm::snapToPixels(QPointF(1.5, -2.5), 1), QPointF(2, -3));
    }
};

TARVIK_TEST_APPLESS_MAIN(SettingsWindowRulesTest)
#include "test_settings_window_rules.moc"

/*
 * Tests the outline that blends the bubble, at ink 0, into the classic notch, at ink 1, together
 * with the steps behind it. A path is reduced to one run of points, rotated to start at the top
 * centre, cut into nine segments with fixed point counts and mixed point by point with the other
 * outline's run. The early tests check these steps alone on simple shapes, and blendIsPointByPoint
 * repeats the chain by hand and compares it with the shape's own path. If an outline cannot be
 * cut, the nearer end must be drawn whole.
 */
#include "notch/outline/intro_ink.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_path.h"
#include "notch/outline/outline_shapes.h"
#include "outline_test_util.h"

#include <QPainterPath>

#include <limits>
#include "non_finite.h"

// Lets a whole run of points travel through a test data column.
Q_DECLARE_METATYPE(tarvik::InkRun)

using namespace tarvik;

namespace {

using tarvik::testing::kNaN;

// A clockwise rectangle run (0..100 x 0..40) starting at the top centre, with
// `perEdge` points along each edge.
InkRun rectRun(int perEdge)
{
    InkRun run;
    // Each edge includes its first point and leaves out its last, which the next edge adds, so no
    // corner appears twice. With 4 points per edge the five edges give 20 points.
    auto edge = [&](QPointF from, QPointF to) {
        for (int i = 0; i < perEdge; ++i)
            run.push_back(from + (to - from) * (double(i) / perEdge));
    };
    edge({50, 0}, {100, 0});
    edge({100, 0}, {100, 40});
    edge({100, 40}, {0, 40});
    edge({0, 40}, {0, 0});
    edge({0, 0}, {50, 0});
    return run;
}

const QRectF kRect(0, 0, 100, 40);

// The bubble side is fixed at pose 0.3 with no warp, so only ink and the panel vary between tests
// unless a test sets the warp itself.
IntroInkShape inkShape(double ink)
{
    return IntroInkShape{ink, GlassMorph::fromPose(0.3), {}, QSizeF(185, 32), false};
}

const QRectF kPanel(0, 0, 360, 90);

} // namespace

class TestIntroInk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void segmentsNeedEnoughPoints()
    {
        InkRun run = rectRun(4); // 20 points
        // Sixteen points are refused and seventeen are accepted. The last point is put back on the
        // top edge, because a run that ends lower down would be refused for that reason and hide
        // the count check.
        run.resize(16);
        run.back() = QPointF(40, 0);
        QVERIFY(!inkSegments(run, kRect, 0.05));
        run.push_back(QPointF(45, 0));
        QVERIFY(inkSegments(run, kRect, 0.05));
    }

    void segmentsCutARectangle()
    {
        const auto s = inkSegments(rectRun(6), kRect, 0.05);
        QVERIFY(s);
        // The counts add up to 720 and do not depend on the input, which is what lets two
        // different outlines be paired point by point.
        const int counts[] = {60, 80, 60, 80, 160, 80, 60, 80, 60};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(int((*s)[i].size()), counts[i]);
        // Right side, bottom and left side land on their edges.
        for (const QPointF &p : (*s)[2])
            QCOMPARE(p.x(), 100.0);
        for (const QPointF &p : (*s)[4])
            QCOMPARE(p.y(), 40.0);
        for (const QPointF &p : (*s)[6])
            QCOMPARE(p.x(), 0.0);
        QCOMPARE((*s)[0].front(), QPointF(50, 0));
    }

    void segmentsRefuseBrokenOutlines_data()
    {
        QTest::addColumn<InkRun>("run");
        QTest::addColumn<QRectF>("rect");

        InkRun endsBelow = rectRun(6);
        // Of the 30 points 23 remain, and the last one is (0, 13.3).
        endsBelow.resize(endsBelow.size() - 7); // stops on the left side
        QTest::newRow("last point below the top band") << endsBelow << kRect;
        InkRun startsBelow = rectRun(6);
        // Point 8 moves to the front, so the run now starts at (100, 13.3) on the right side.
        std::rotate(startsBelow.begin(), startsBelow.begin() + 8, startsBelow.end());
        QTest::newRow("first point below the top band") << startsBelow << kRect;
        // In this row and the next two only one side of the rect is moved away from the run, so
        // each row tests the search for one edge.
        QTest::newRow("no right side on the rect") << rectRun(6) << QRectF(0, 0, 120, 40);
        QTest::newRow("no left side on the rect") << rectRun(6) << QRectF(-10, 0, 110, 40);
        QTest::newRow("no bottom on the rect") << rectRun(6) << QRectF(0, 0, 100, 50);
        // Forty points are plenty for the count check, so the refusal has to come from the missing
        // sides.
        InkRun flat(40, QPointF(3, 0));
        QTest::newRow("nothing below the band") << flat << kRect;
    }

    void segmentsRefuseBrokenOutlines()
    {
        QFETCH(InkRun, run);
        QFETCH(QRectF, rect);
        QVERIFY(!inkSegments(run, rect, 0.05));
    }

    void resampling()
    {
        const InkRun line{{0, 0}, {10, 0}, {10, 10}};
        // The line is 20 long, so 4 samples lie 5 apart at 0, 5, 10 and 15. The end point at 20 is
        // left out.
        const auto r = resampledByArcLength(line, 4);
        QVERIFY(r);
        COMPARE_POINTS(*r, (InkRun{{0, 0}, {5, 0}, {10, 0}, {10, 5}}), 1e-12);
        // A run without any length cannot be divided by distance, so its single position is
        // repeated as often as asked.
        const InkRun same(5, QPointF(2, 3));
        QCOMPARE(*resampledByArcLength(same, 7), InkRun(7, QPointF(2, 3)));
        QCOMPARE(*resampledByArcLength(InkRun{{1, 1}}, 3), InkRun(3, QPointF(1, 1)));
        QVERIFY(!resampledByArcLength(InkRun{}, 3));
        QVERIFY(!resampledByArcLength(InkRun{{0, 0}, {kNaN, 1}}, 3));
    }

    void rotationKeepsTheFirstNearest()
    {
        // The second and fourth points are both 1 away from the target. The earlier one becomes
        // the start, and the points before it wrap round to the end.
        const InkRun run{{0, 0}, {10, 0}, {20, 0}, {10, 0}, {0, 5}};
        QCOMPARE(rotatedToNearest(run, QPointF(10, 1)),
                 (InkRun{{10, 0}, {20, 0}, {10, 0}, {0, 5}, {0, 0}}));
        QVERIFY(rotatedToNearest(InkRun{}, QPointF()).empty());
    }

    void largestSubpath()
    {
        QPainterPath p;
        p.addRect(0, 0, 10, 10);   // clockwise on screen in Qt
        p.moveTo(20, 0);           // same area, wound the other way: the first wins
        p.lineTo(20, 10);
        p.lineTo(30, 10);
        p.lineTo(30, 0);
        p.closeSubpath();
        p.moveTo(50, 50);          // unclosed 2-point tail is dropped
        p.lineTo(90, 90);
        const InkRun run = largestSubpathPoints(p);
        // A positive area means clockwise on screen, since y grows downwards.
        QVERIFY(shoelaceArea(run) > 0);
        QVERIFY(std::all_of(run.begin(), run.end(), [](QPointF q) { return q.x() <= 10; }));

        QPainterPath reversed;
        reversed.moveTo(20, 0);
        reversed.lineTo(20, 10);
        reversed.lineTo(30, 10);
        reversed.lineTo(30, 0);
        reversed.closeSubpath();
        const InkRun r = largestSubpathPoints(reversed);
        // The only subpath is wound the other way, so the run has to come back reversed for the
        // area to be +100.
        QCOMPARE(shoelaceArea(r), 100.0);
        QVERIFY(largestSubpathPoints(QPainterPath()).empty());
        QCOMPARE(shoelaceArea(InkRun{}), 0.0);
    }

    void mergedClassicKeepsItsEars()
    {
        const QRectF r(0, 0, 185, 32);
        const InkRun run = mergedClassicRun(NotchShape{QSizeF(185, 32), false, 0}.path(r));
        const auto b = pointBounds(run);
        QVERIFY(b);
        // Ears of radius 5 stick out about 7.64 beyond each side of the body.
        const double ear = 1.52866483 * 5;
        COMPARE_NEAR(b->left(), -ear, 1e-3);
        COMPARE_NEAR(b->right(), 185 + ear, 1e-3);
        QCOMPARE(b->top(), 0.0);
        QCOMPARE(b->bottom(), 32.0);
        QVERIFY(shoelaceArea(run) > 0);
        // One run holds body and ears.
        QVERIFY(shoelaceArea(run) > 185 * 32 - 200);
        // Its straight top edge still offers a start at the top centre.
        const QPointF start = rotatedToNearest(run, QPointF(92.5, 0)).front();
        QVERIFY(std::abs(start.x() - 92.5) <= 0.5 && start.y() == 0);
    }

    void inkEnds_data()
    {
        QTest::addColumn<double>("ink");
        QTest::addColumn<int>("expected"); // 0 classic, 1 bubble
        QTest::newRow("0.999 is the classic outline") << 0.999 << 0;
        QTest::newRow("above 1") << 1.5 << 0;
        QTest::newRow("NaN shows the classic outline") << kNaN << 0;
        QTest::newRow("0.001 is the bubble") << 0.001 << 1;
        QTest::newRow("below 0") << -0.5 << 1;
    }

    void inkEnds()
    {
        QFETCH(double, ink);
        QFETCH(int, expected);
        const QPainterPath p = inkShape(ink).path(kPanel);
        const QPainterPath classic = NotchShape{QSizeF(185, 32), false, 0}.path(kPanel);
        // The bubble's progress runs against ink, so ink 0.001 means progress 0.999. The snap
        // scale of 0 keeps grid rounding out of the comparison.
        const QPainterPath bubble =
            BubbleOutlineShape{1 - ink, QSizeF(185, 32), false, 0, 0, {}, GlassMorph::fromPose(0.3)}
                .path(kPanel);
        QCOMPARE(p, expected == 0 ? classic : bubble);
    }

    void blendIsPointByPoint_data()
    {
        QTest::addColumn<double>("ink");
        QTest::addColumn<QPointF>("pull");
        QTest::newRow("quarter ink") << 0.25 << QPointF();
        QTest::newRow("half ink") << 0.5 << QPointF();
        QTest::newRow("pulled bubble") << 0.6 << QPointF(12, 20);
    }

    void blendIsPointByPoint()
    {
        QFETCH(double, ink);
        QFETCH(QPointF, pull);
        IntroInkShape shape = inkShape(ink);
        shape.warp.pull = pull;
        const QPainterPath p = shape.path(kPanel);

        const QPainterPath bubble = BubbleOutlineShape{1 - ink, QSizeF(185, 32), false, 0, 0,
                                                       shape.warp, shape.morph}
                                        .path(kPanel);
        const QPointF top(kPanel.center().x(), kPanel.top());
        const InkRun b = rotatedToNearest(largestSubpathPoints(bubble), top);
        const InkRun c = rotatedToNearest(
            mergedClassicRun(NotchShape{QSizeF(185, 32), false, 0}.path(kPanel)), top);
        // The bubble is cut against its own bounds because it need not fill the panel. The classic
        // run is cut against the panel, since its ears reach past the body and its bounds would
        // not match the body's sides.
        const auto bs = inkSegments(b, *pointBounds(b), 0.5);
        const auto cs = inkSegments(c, kPanel, 0.05);
        QVERIFY(bs && cs);
        InkRun expected;
        for (int i = 0; i < 9; ++i)
            for (size_t k = 0; k < (*bs)[i].size(); ++k)
                expected.push_back((*bs)[i][k] + ((*cs)[i][k] - (*bs)[i][k]) * ink);
        QCOMPARE(expected.size(), size_t(720));
        InkRun got = outline_test::pathPoints(p);
        QVERIFY(got.size() >= 720);
        // Only the 720 blended points are compared; whatever the path holds after them is dropped.
        got.resize(720);
        COMPARE_POINTS(got, expected, 1e-9);
    }

    void fallsBackToTheNearerOutline()
    {
        // A zero rectangle has no outline to cut.
        const QRectF zero(0, 0, 0, 0);
        const QPainterPath classic = NotchShape{QSizeF(185, 32), false, 0}.path(zero);
        // Ink 0.6 is nearer to 1 and gives the classic outline. Further down 0.4 is nearer to 0
        // and gives the bubble at progress 0.6.
        QCOMPARE(inkShape(0.6).path(zero), classic);
        const QPainterPath bubble =
            BubbleOutlineShape{0.6, QSizeF(185, 32), false, 0, 0, {}, GlassMorph::fromPose(0.3)}
                .path(zero);
        QCOMPARE(inkShape(0.4).path(zero), bubble);
        QVERIFY(outline_test::pathIsFinite(inkShape(0.5).path(QRectF(0, 0, kNaN, 30))));
        // Too large to merge exactly: still an outline, never a crash.
        const QRectF huge(0, 0, 1e15, 1e14);
        const QPainterPath hugeClassic = NotchShape{QSizeF(185, 32), false, 0}.path(huge);
        QCOMPARE(inkShape(0.6).path(huge), hugeClassic);
    }

    void poseDriveAnimatesPullButSwitchesPinning()
    {
        const PoseDrive from{0.0, GlassMorph::fromPose(0), {QPointF(0, 0), false, 0}};
        const PoseDrive to{1.0, GlassMorph::fromPose(1), {QPointF(10, -20), true, 4}};
        const PoseDrive mid = interpolate(from, to, 0.25);
        QCOMPARE(mid.pose, 0.25);
        QCOMPARE(mid.warp.pull, QPointF(2.5, -5));
        // The weights are interpolated one by one and not derived from the new pose:
        // fromPose(0.25) would give open 0, not 0.25.
        QCOMPARE(mid.morph.open, 0.25);
        QCOMPARE(mid.morph.peek, 0.75);
        // Pinning has no halfway state, so the flag and its inset come from the target at once,
        // even at a quarter of the way.
        QVERIFY(mid.warp.pinned);
        QCOMPARE(mid.warp.pinInset, 4.0);
        PoseDrive set = from;
        // The animatable data carries no pinning, so the pose jumps to 1 while the flag keeps the
        // value it had in from.
        set.setAnimatableData(to.animatableData());
        QCOMPARE(set.pose, 1.0);
        QVERIFY(!set.warp.pinned);
    }
};

TARVIK_TEST_APPLESS_MAIN(TestIntroInk)
#include "test_intro_ink.moc"

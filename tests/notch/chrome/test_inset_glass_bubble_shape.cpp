/*
 * Checks the bubble outline as geometry: a shape built for one pose is asked for its frame, path
 * or outline, and the answer is compared with expected rectangles, measured distances or a second
 * path. Inset, warp and snapping are set on the shape before the query. Paths go through one
 * global memo, so the cases that count its entries rely on the clearing in init(). The last cases
 * feed in broken or enormous values and expect finite, bounded or empty outlines.
 */
#include "../outline/outline_test_util.h"
#include "notch/chrome/inset_glass_bubble_shape.h"
#include "notch/outline/outline_shapes.h"

#include "non_finite.h"

#include <limits>

using namespace tarvik;

namespace {

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// The morph is derived from pose once, here. A caller that changes pose afterwards has to set
// morph itself, or the two describe different stages.
InsetGlassBubbleShape shapeAt(double pose)
{
    InsetGlassBubbleShape s;
    s.pose = pose;
    s.notchSize = QSizeF(200, 32);
    s.morph = GlassMorph::fromPose(pose);
    return s;
}

// Projects p onto the segment and clamps the foot to its ends. For a = (0, 0), b = (10, 0) and p =
// (13, 4), t = 1.3 becomes 1 and the distance is 5. A zero-length segment counts as the point a,
// which avoids 0 / 0.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + ab * t);
    return std::hypot(d.x(), d.y());
}

// Expects a ring whose last point repeats the first, since no closing edge is added. With fewer
// than two points the result stays infinite.
double distanceToOutline(QPointF p, const QPolygonF &ring)
{
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < ring.size(); ++i)
        best = std::min(best, distanceToSegment(p, ring[i], ring[i + 1]));
    return best;
}

bool everyCoordinateOnGrid(const QPainterPath &p, double step)
{
    for (int i = 0; i < p.elementCount(); ++i) {
        for (double v : {p.elementAt(i).x, p.elementAt(i).y}) {
            if (std::abs(v / step - std::round(v / step)) > 1e-9)
                return false;
        }
    }
    return true;
}

} // namespace

class TestInsetGlassBubbleShape : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and again for each data row, so every run
    // begins with an empty memo.
    void init() { insetBubbleMemo().clear(); }

    // One point comes off the left, right and bottom but none off the top: 300 x 40 becomes 298 x
    // 39 starting at x = 1. Moving the rectangle shifts the bubble and leaves the content size
    // alone.
    void frameKeepsOnePointInside_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("pose");
        QTest::addColumn<QRectF>("bubble");
        QTest::addColumn<QSizeF>("content");
        QTest::newRow("closed 300 x 40") << QRectF(0, 0, 300, 40) << 0.0
                                         << QRectF(1, 0, 298, 39) << QSizeF(298, 39);
        QTest::newRow("offset rectangle") << QRectF(50, 10, 300, 40) << 0.0
                                          << QRectF(51, 10, 298, 39) << QSizeF(298, 39);
        // k = 0.5: the reduced width is 0, the outline collapses onto the centre line.
        QTest::newRow("one point wide") << QRectF(0, 0, 1, 40) << 0.0 << QRectF(0.5, 0, 0, 39)
                                        << QSizeF(200, 39);
        QTest::newRow("open 420 x 160") << QRectF(0, 0, 420, 160) << 1.0
                                        << QRectF(1, 0, 418, 159) << QSizeF(418, 159);
    }

    void frameKeepsOnePointInside()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, pose);
        QFETCH(QRectF, bubble);
        QFETCH(QSizeF, content);
        const auto f = shapeAt(pose).frame(rect);
        QCOMPARE(f.bubble, bubble);
        QCOMPARE(f.content, content);
    }

    void pathFillsItsFrame()
    {
        const QRectF r(0, 0, 300, 40);
        const InsetGlassBubbleShape s = shapeAt(0);
        const QRectF bounds = s.path(r).boundingRect();
        COMPARE_NEAR(bounds.left(), 1.0, 1e-6);
        COMPARE_NEAR(bounds.right(), 299.0, 1e-6);
        COMPARE_NEAR(bounds.top(), 0.0, 1e-6);
        COMPARE_NEAR(bounds.bottom(), 39.0, 1e-6);
        // The outline underneath is the shared memo's box outline of that frame.
        const auto f = s.frame(r);
        const BubbleOutlineBoxShape box{f.content, s.notchSize, false, s.morph, s.warp};
        QCOMPARE(s.path(r), box.path(f.bubble));
    }

    void snapsOnlyNearRest_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("restPose");
        QTest::addColumn<double>("snapScale");
        QTest::addColumn<bool>("snapped");
        QTest::newRow("at rest") << 0.3 << 0.3 << 2.0 << true;
        QTest::newRow("0.18 away") << 0.48 << 0.3 << 2.0 << false;
        QTest::newRow("scale 0") << 0.3 << 0.3 << 0.0 << false;
        QTest::newRow("scale NaN") << 0.3 << 0.3 << kNaN << false;
        QTest::newRow("scale infinite") << 0.3 << 0.3 << kInf << false;
    }

    void snapsOnlyNearRest()
    {
        QFETCH(double, pose);
        QFETCH(double, restPose);
        QFETCH(double, snapScale);
        QFETCH(bool, snapped);
        // The edges lie off the half-point grid, so a path found on that grid has been snapped. At
        // scale 2 the grid step is 1 / 2 = 0.5.
        const QRectF r(0.3, 0.2, 300.7, 80.35);
        InsetGlassBubbleShape s = shapeAt(pose);
        s.restPose = restPose;
        s.snapScale = snapScale;
        const QPainterPath p = s.path(r);
        QVERIFY(outline_test::pathIsFinite(p));
        QVERIFY(!p.isEmpty());
        if (snapped) {
            QVERIFY(everyCoordinateOnGrid(p, 0.5));
        } else {
            InsetGlassBubbleShape plain = s;
            plain.snapScale = 0;
            QCOMPARE(p, plain.path(r));
            QVERIFY(!everyCoordinateOnGrid(p, 0.5));
        }
    }

    void insetMovesTheOutline_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("amount");
        QTest::newRow("closed, 3 in") << 0.0 << 3.0;
        QTest::newRow("closed, 3 out") << 0.0 << -3.0;
        QTest::newRow("open, 3 in") << 1.0 << 3.0;
        QTest::newRow("open, 3 out") << 1.0 << -3.0;
        QTest::newRow("bead, 0.5 in") << 0.3 << 0.5;
    }

    void insetMovesTheOutline()
    {
        QFETCH(double, pose);
        QFETCH(double, amount);
        const QRectF r(0, 0, 420, 160);
        InsetGlassBubbleShape plain = shapeAt(pose);
        const OutlinePath base = plain.outline(r);
        const OutlinePath moved = plain.inset(amount).outline(r);
        QVERIFY(!moved.isEmpty());
        QVERIFY(outline_test::pathIsFinite(moved.path));

        const QList<QPolygonF> rings = flattenToRings(base.path);
        QCOMPARE(rings.size(), 1);
        // Distance alone cannot tell inside from outside, so containment checks the side: a
        // positive amount has to land within the base outline, a negative one beyond it. The 0.06
        // leaves room for curves flattened to chords.
        for (const QPointF &p : moved.polygon) {
            COMPARE_NEAR(distanceToOutline(p, rings.first()), std::abs(amount), 0.06);
            QCOMPARE(outlineContains(base, p), amount > 0);
        }
    }

    void zeroInsetStrokesNothing()
    {
        const QRectF r(0, 0, 300, 80);
        InsetGlassBubbleShape s = shapeAt(0.4);
        const QPainterPath p = s.path(r);
        // Still the curves of the outline, not a flattened polygon.
        QCOMPARE(p.elementAt(1).type, QPainterPath::CurveToElement);
        // Insets add up: 1 then 2 gives 3, while 1 then -1 gives 0, which must bring back exactly
        // the original path.
        QCOMPARE(s.inset(1).inset(2).insetAmount, 3.0);
        QCOMPARE(s.inset(1).inset(-1).path(r), p);
    }

    // The second shape must be answered from the first one's entry. That works only while pinned
    // and pinInset have no effect on the path; if they had one, b would receive a's outline.
    void pinIsNotPartOfTheKey()
    {
        const QRectF r(0, 0, 300, 80);
        InsetGlassBubbleShape a = shapeAt(0.6);
        a.warp.pull = QPointF(30, 12);
        a.warp.pinned = false;
        InsetGlassBubbleShape b = a;
        b.warp.pinned = true;
        b.warp.pinInset = 9;
        const QPainterPath first = a.path(r);
        QCOMPARE(b.path(r), first);
        QCOMPARE(insetBubbleMemo().size(), size_t(1));
    }

    void memoEvictsTheOldestKey()
    {
        const InsetGlassBubbleShape s = shapeAt(0.5);
        auto rectOf = [](int i) { return QRectF(0, 0, 300 + i, 80); };
        for (int i = 0; i < 33; ++i)
            s.path(rectOf(i));
        QCOMPARE(insetBubbleMemo().size(), size_t(32));
        QVERIFY(!insetBubbleMemo().contains(s.memoKey(rectOf(0))));
        // Looking a key up with contains() does not renew it: key 1 is still the next to go below.
        QVERIFY(insetBubbleMemo().contains(s.memoKey(rectOf(1))));
        QVERIFY(insetBubbleMemo().contains(s.memoKey(rectOf(32))));
        // Asked again, the first key is computed anew and pushes out the next oldest.
        s.path(rectOf(0));
        QVERIFY(insetBubbleMemo().contains(s.memoKey(rectOf(0))));
        QVERIFY(!insetBubbleMemo().contains(s.memoKey(rectOf(1))));
        QCOMPARE(insetBubbleMemo().size(), size_t(32));
    }

    void negativeZeroIsTheSameKey()
    {
        InsetGlassBubbleShape a = shapeAt(0);
        InsetGlassBubbleShape b = a;
        // 0.0 and -0.0 compare equal but differ in their bits. Equal keys need equal hashes,
        // otherwise a hash table could search the wrong bucket and store the same shape twice.
        b.insetAmount = -0.0;
        b.restPose = -0.0;
        const QRectF r(0, 0, 300, 40);
        QVERIFY(a.memoKey(r) == b.memoKey(r));
        QCOMPARE(InsetBubbleMemoKeyHash{}(a.memoKey(r)), InsetBubbleMemoKeyHash{}(b.memoKey(r)));
    }

    void badInputGivesAFiniteOrEmptyPath_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("amount");
        QTest::newRow("inset NaN") << QRectF(0, 0, 300, 80) << kNaN;
        QTest::newRow("inset +inf") << QRectF(0, 0, 300, 80) << kInf;
        QTest::newRow("inset -inf") << QRectF(0, 0, 300, 80) << -kInf;
        QTest::newRow("inset 1e300") << QRectF(0, 0, 300, 80) << 1e300;
        QTest::newRow("inset -1e300") << QRectF(0, 0, 300, 80) << -1e300;
        QTest::newRow("rect 1 x 1") << QRectF(0, 0, 1, 1) << 0.0;
        QTest::newRow("rect 1.9 x 1.9, inset 1") << QRectF(0, 0, 1.9, 1.9) << 1.0;
        QTest::newRow("rect 1.9 x 1.9, outset 1") << QRectF(0, 0, 1.9, 1.9) << -1.0;
        QTest::newRow("rect 0 x 0") << QRectF(0, 0, 0, 0) << 2.0;
        QTest::newRow("negative size") << QRectF(300, 80, -300, -80) << 3.0;
        QTest::newRow("NaN rect") << QRectF(kNaN, 0, 300, 80) << 0.0;
        QTest::newRow("infinite rect") << QRectF(0, 0, kInf, 80) << 0.0;
        QTest::newRow("huge rect, outset") << QRectF(0, 0, 1e12, 1e12) << -3.0;
    }

    void badInputGivesAFiniteOrEmptyPath()
    {
        QFETCH(QRectF, rect);
        QFETCH(double, amount);
        InsetGlassBubbleShape s = shapeAt(0.5);
        s.insetAmount = amount;
        s.snapScale = 2;
        s.restPose = 0.5;
        // The second pass can be answered from the memo, so a stored result is checked as well as
        // a fresh one.
        for (int i = 0; i < 2; ++i) {
            const OutlinePath o = s.outline(rect);
            QVERIFY(outline_test::pathIsFinite(o.path));
            for (const QPointF &p : o.polygon)
                QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
        }
        // An input may go unstored, but repeating it must not add a second entry, even when its
        // key holds a NaN.
        QVERIFY(insetBubbleMemo().size() <= 1);
    }

    void brokenAnimationValuesStayFinite()
    {
        InsetGlassBubbleShape s = shapeAt(0.5);
        s.pose = kNaN;
        s.morph = GlassMorph(kNaN, kNaN, 0.2, kNaN, kInf);
        s.warp.pull = QPointF(kNaN, kInf);
        s.warp.pinInset = kNaN;
        s.snapScale = 2;
        s.insetAmount = 2;
        const QRectF r(0, 0, 300, 80);
        for (int i = 0; i < 3; ++i)
            QVERIFY(outline_test::pathIsFinite(s.path(r)));
        // NaN keys find their own entry instead of piling up.
        QCOMPARE(insetBubbleMemo().size(), size_t(1));
    }

    void hugeInsetsEmptyOrBound()
    {
        const QRectF r(0, 0, 300, 80);
        InsetGlassBubbleShape s = shapeAt(0.5);
        // An inset far larger than the shape leaves nothing. An outset is held at kMaxOutlineInset
        // instead: the frame is 300 - 2 = 298 wide and grows by that cap on both sides.
        QVERIFY(s.inset(1e300).path(r).isEmpty());
        const QRectF grown = s.inset(-1e300).path(r).boundingRect();
        COMPARE_NEAR(grown.width(), 300 - 2 + 2 * kMaxOutlineInset, 0.5);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestInsetGlassBubbleShape)
#include "test_inset_glass_bubble_shape.moc"

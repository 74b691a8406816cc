/*
 * Tests the path from a bubble contour to a finished outline, and the memo that saves computed
 * outlines. A contour of 21 points is built from the morph and sizes, subdivided and warped if
 * there is a pull, turned into a path, and stored under a key; drawn shapes may then be snapped to
 * the pixel grid near rest. The shapes share one global memo, so init clears it before each test
 * and the tests can read its size to see whether two shapes used the same entry. The last part
 * feeds in broken containers and compares hit-testing with QPainterPath.
 */
#include "notch/outline/bubble_contour.h"
#include "notch/outline/contour_memo.h"
#include "notch/outline/contour_path.h"
#include "notch/outline/notch_shape.h"
#include "notch/outline/outline_shapes.h"
#include "outline_test_util.h"

#include <atomic>
#include <latch>
#include <limits>
#include <thread>
#include "non_finite.h"

using namespace tarvik;


namespace {

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

using IntMemo = ContourMemo<int, int>;

// Counts how often the value really had to be computed, which shows a hit or a miss from outside
// the memo. The value is the key times ten, so a wrong entry would be noticed.
int lookUp(IntMemo &memo, int key, int *calls)
{
    return memo.value(key, [&] {
        ++*calls;
        return key * 10;
    });
}

// A bubble partway through its morph, for tests that need a realistic contour but do not depend on
// its exact form.
BubbleContour sampleContour()
{
    return makeBubbleContour({false, GlassMorph::fromPose(0.3), 300, 80, 300, 80, 200, 32});
}

// A point of a cubic at parameter t.
QPointF cubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    // Evaluates the curve directly from its formula, so the subdivision is checked against
    // something other than itself. At t = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8.
    const double u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

bool everyCoordinateOnGrid(const QPainterPath &p, double step)
{
    for (int i = 0; i < p.elementCount(); ++i) {
        for (double v : {p.elementAt(i).x, p.elementAt(i).y}) {
            // The distance is measured in grid steps: with step 0.5 the value 1.25 is 2.5 steps,
            // half a step from the grid, and fails.
            if (std::abs(v / step - std::round(v / step)) > 1e-9)
                return false;
        }
    }
    return true;
}

} // namespace

class TestOutlinePaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, so entries left by one test cannot
    // turn up as hits or in the size checks of the next.
    void init() { outlineMemo().clear(); }

    // --- memo ---

    void memoEvictsOldestInserted()
    {
        IntMemo memo;
        int calls = 0;
        // The memo holds 32 entries, so the 33rd key pushes out key 1, the oldest.
        for (int k = 1; k <= 33; ++k)
            lookUp(memo, k, &calls);
        QCOMPARE(memo.size(), size_t(32));
        QVERIFY(!memo.contains(1));
        for (int k = 2; k <= 33; ++k)
            QVERIFY(memo.contains(k));

        QCOMPARE(lookUp(memo, 1, &calls), 10);
        // Key 1 was gone and had to be computed again, as call 34. Storing it pushes out key 2,
        // now the oldest.
        QCOMPARE(calls, 34);
        QVERIFY(!memo.contains(2));
        QVERIFY(memo.contains(3));
    }

    void memoHitDoesNotRefresh()
    {
        IntMemo memo;
        int calls = 0;
        for (int k = 1; k <= 32; ++k)
            lookUp(memo, k, &calls);
        // This hit adds no call and leaves key 1 in its old place, so key 1 is still the next to
        // go when key 33 arrives. A memo ordered by last use would drop key 2 instead.
        QCOMPARE(lookUp(memo, 1, &calls), 10);
        QCOMPARE(calls, 32);
        lookUp(memo, 33, &calls);
        QVERIFY(!memo.contains(1));
        QVERIFY(memo.contains(2));
    }

    void memoStoresOneOfTwoRacingComputations()
    {
        IntMemo memo;
        // Neither computation can finish until both have started. If the memo held its lock while
        // computing, the second thread would never get here and the test would hang.
        std::latch bothComputing(2);
        std::atomic<int> calls{0};
        int got[2] = {};
        auto worker = [&](int idx) {
            // Each thread writes only its own array element, so the results need no lock, and join
            // makes them visible to the main thread.
            got[idx] = memo.value(7, [&] {
                ++calls;
                bothComputing.arrive_and_wait(); // neither may hold the lock here
                return 100 + idx;
            });
        };
        std::thread a(worker, 0), b(worker, 1);
        a.join();
        b.join();
        QCOMPARE(calls.load(), 2);
        // Each caller gets back the value it computed itself, even though the memo keeps only one
        // of the two.
        QCOMPARE(got[0], 100);
        QCOMPARE(got[1], 101);
        QCOMPARE(memo.size(), size_t(1));
        int more = 0;
        // Which thread stores its value first is left to chance, so either result is accepted, but
        // it must be there without another computation.
        const int stored = lookUp(memo, 7, &more);
        QCOMPARE(more, 0);
        QVERIFY(stored == 100 || stored == 101);
    }

    void keyTreatsZeroSignsAlike()
    {
        ContourMemoKey a, b;
        // The two zero signs have different bits but compare equal, so a hash over the raw bits
        // would break the lookup. One field of the key itself and one inside the morph are
        // covered.
        a.rx = 0.0;
        b.rx = -0.0;
        a.morph.peek = 0.0;
        b.morph.peek = -0.0;
        QVERIFY(a == b);
        QCOMPARE(ContourMemoKeyHash{}(a), ContourMemoKeyHash{}(b));
        b.fineTuning = true;
        QVERIFY(!(a == b));
    }

    void nanKeysDoNotPileUp()
    {
        OutlineMemo memo;
        int calls = 0;
        for (int i = 0; i < 100; ++i) {
            ContourMemoKey k;
            // NaN is not equal to itself, so with plain comparison each lookup would miss and add
            // another entry. The sign changes from round to round so that NaNs with different bits
            // must also meet in one entry.
            k.px = kNaN;
            k.morph.bead = i % 2 ? -kNaN : kNaN;
            memo.value(k, [&] {
                ++calls;
                return OutlinePath{};
            });
        }
        QCOMPARE(calls, 1);
        QCOMPARE(memo.size(), size_t(1));
    }

    // --- contour utilities ---

    void subdivideLeavesUnreadableInput()
    {
        const BubbleContour c = sampleContour();
        COMPARE_POINTS(subdivideCubicContour(c, 1), c, 0.0);
        // Each cubic takes three points, and 20 cannot be divided that way, so the input comes
        // back as it was.
        const std::span<const QPointF> twenty(c.data(), 20);
        COMPARE_POINTS(subdivideCubicContour(twenty, 8), twenty, 0.0);
        QVERIFY(subdivideCubicContour({}, 8).empty());
    }

    void subdivideSplitsAlongTheCurve()
    {
        const BubbleContour c = sampleContour();
        const Contour s = subdivideCubicContour(c, 8);
        // Seven segments split into 8 pieces of three points each give 7 * 8 * 3 = 168.
        QCOMPARE(s.size(), size_t(168));
        for (int seg = 0; seg < 7; ++seg) {
            // Every 24th point is the segment's own end point, copied exactly.
            QCOMPARE(s[24 * seg + 23], c[3 * seg + 2]);
            // A segment stores its two control points and its end. Its start is the end of the
            // segment before, and for the first segment that is the contour's last point, since
            // the contour is closed.
            const QPointF p0 = seg == 0 ? c[20] : c[3 * seg - 1];
            for (int piece = 1; piece < 8; ++piece) {
                const QPointF expected =
                    cubicAt(p0, c[3 * seg], c[3 * seg + 1], c[3 * seg + 2], piece / 8.0);
                // Piece n of a segment ends at index 24 * seg + 3n - 1, and that end must lie on
                // the original curve at t = n / 8.
                const QPointF got = s[24 * seg + 3 * piece - 1];
                COMPARE_NEAR(got.x(), expected.x(), 1e-9);
                COMPARE_NEAR(got.y(), expected.y(), 1e-9);
            }
        }
    }

    void pathBuildersRefuseBadInput()
    {
        const BubbleContour c = sampleContour();
        const std::span<const QPointF> twenty(c.data(), 20);
        QVERIFY(cubicContourPath(twenty, {}).isEmpty());
        QVERIFY(bubbleContourPath(twenty, {}).isEmpty());
        QVERIFY(cubicContourPath({}, {}).isEmpty());
        QVERIFY(bubbleContourPath(c, QPointF(kNaN, 0)).isEmpty());
        QVERIFY(cubicContourPath(c, QPointF(0, kInf)).isEmpty());
        BubbleContour bad = c;
        // One infinite coordinate among the 21 points is enough for the whole path to be refused,
        // so no half-built outline is drawn.
        bad[4].setX(kInf);
        QVERIFY(!contourIsFinite(bad));
        QVERIFY(cubicContourPath(bad, {}).isEmpty());
        QVERIFY(bubbleContourPath(bad, {}).isEmpty());
        // An empty contour has no bad point and counts as finite; the builders reject it for its
        // size instead.
        QVERIFY(contourIsFinite({}));
    }

    void bubblePathUsesTheFirst21Points()
    {
        const BubbleContour c = sampleContour();
        std::vector<QPointF> longer(c.begin(), c.end());
        // The three extra points would form an eighth segment if they were read.
        longer.insert(longer.end(), {QPointF(1, 1), QPointF(2, 2), QPointF(3, 3)});
        const QPainterPath p = bubbleContourPath(longer, QPointF(10, 5));
        QCOMPARE(p, bubbleContourPath(c, QPointF(10, 5)));
        // One move and seven curves of three elements each make 22. The path starts at the
        // contour's last point, moved by the offset.
        QCOMPARE(p.elementCount(), 22);
        QCOMPARE(QPointF(p.elementAt(0)), c[20] + QPointF(10, 5));
        QCOMPARE(p.fillRule(), Qt::WindingFill);
    }

    void startPointMadeExplicit()
    {
        QVERIFY(contourWithStartPoint({}).empty());
        const BubbleContour c = sampleContour();
        const Contour s = contourWithStartPoint(c);
        // The closing point is copied to the front, so 21 points become 22 and the start no longer
        // has to be taken from the end.
        QCOMPARE(s.size(), size_t(22));
        QCOMPARE(s.front(), c.back());
        QCOMPARE(s[1], c[0]);
    }

    // --- warped outlines ---

    void warpThresholds_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("pull");
        QTest::addColumn<bool>("subdivided");
        QTest::addColumn<bool>("warped");
        // Both components are below 0.01, though the diagonal is about 0.0127 long. This counts as
        // no pull, and the contour is not even subdivided.
        QTest::newRow("below 0.01") << QRectF(0, 0, 300, 80) << QPointF(0.009, -0.009) << false
                                    << false;
        // The pull is large enough to subdivide the contour, but a bubble this narrow is left
        // unwarped.
        QTest::newRow("bubble 1 wide") << QRectF(0, 0, 1, 100) << QPointF(0.02, 0) << true << false;
        // A NaN pull passes the small-pull check, so the contour is subdivided, but its points
        // must stay where they were.
        QTest::newRow("NaN pull") << QRectF(0, 0, 300, 80) << QPointF(kNaN, 0) << true << false;
        QTest::newRow("pull 20") << QRectF(0, 0, 300, 80) << QPointF(20, 0) << true << true;
    }

    void warpThresholds()
    {
        QFETCH(QRectF, rect);
        QFETCH(QPointF, pull);
        QFETCH(bool, subdivided);
        QFETCH(bool, warped);
        const BubbleContour c = makeBubbleContour(
            {false, GlassMorph{}, rect.width(), rect.height(), 300, 80, 200, 32});
        const QPainterPath p = warpedOutlinePath(c, rect.size(), {pull, false, 0}, QPointF());
        const QPainterPath plain = cubicContourPath(subdivideCubicContour(c, 8), QPointF());
        QVERIFY(!p.isEmpty());
        if (!subdivided)
            QCOMPARE(p, bubbleContourPath(c, QPointF()));
        else if (!warped)
            QCOMPARE(p, plain);
        else
            QVERIFY(p != plain);
        // A move and 7 * 8 curves of three elements each. The bubble 1 wide is left out of this
        // check.
        if (subdivided && rect.width() > 2)
            QCOMPARE(p.elementCount(), 1 + 56 * 3);
    }

    void warpedPointsNeverLeaveTheTopEdge()
    {
        // All three pulls point upwards, the last one by far more than the bubble's height of 80.
        for (const QPointF pull : {QPointF(20, -40), QPointF(-60, -5), QPointF(0, -300)}) {
            for (bool pinned : {false, true}) {
                const QRectF container(40, 12, 300, 80);
                const OutlinePath o =
                    GlassBubbleFootprintShape{GlassMorph::fromPose(0.4), QSizeF(200, 32), false,
                                              {pull, pinned, 4}}
                        .outline(container);
                QVERIFY(!o.isEmpty());
                QVERIFY(o.bounds.top() >= container.top() - 1e-9);
            }
        }
    }

    // --- shapes and snapping ---

    void footprintIsTheUnsnappedOutlineAndSharesItsEntry()
    {
        const QRectF r(20, 0, 360, 110);
        const GlassMorph m = GlassMorph::fromPose(0.35);
        const BubbleWarp w{QPointF(6, 9), false, 0};
        const QPainterPath foot = GlassBubbleFootprintShape{m, QSizeF(200, 32), false, w}.path(r);
        QCOMPARE(outlineMemo().size(), size_t(1));
        // The progress equals the resting pose, but the snap scale is 0, so no rounding takes
        // place. The drawn outline must equal the footprint and reuse its memo entry.
        const QPainterPath drawn =
            BubbleOutlineShape{0.35, QSizeF(200, 32), false, 0.0, 0.35, w, m}.path(r);
        QCOMPARE(drawn, foot);
        QCOMPARE(outlineMemo().size(), size_t(1));
        // The pinned flag is not part of the key.
        GlassBubbleFootprintShape{m, QSizeF(200, 32), false, {w.pull, true, 3}}.path(r);
        QCOMPARE(outlineMemo().size(), size_t(1));
    }

    void closedFootprintIsTheNotchDesign()
    {
        const QPainterPath p =
            GlassBubbleFootprintShape{GlassMorph{}, QSizeF(200, 32), false, {}}.path(
                QRectF(50, 0, 300, 80));
        // The height of 80 is 48 above the notch, so the corner radius is 11 + 48 * 0.29 = 24.92.
        const BubbleContour design =
            notchDesignContour(300, 80, notchCornerRadius(false, 80, 32), 0);
        QCOMPARE(p, bubbleContourPath(design, QPointF(50, 0)));
    }

    void fineTuningFillsTheContainerWidth()
    {
        const QRectF r(0, 0, 300, 32);
        const OutlinePath o =
            GlassBubbleFootprintShape{GlassMorph{0, 0, 1, 1, 0}, QSizeF(200, 32), true, {}}.outline(r);
        // The notch is only 200 wide, but while fine-tuning the outline has to span the full 300
        // of the container.
        COMPARE_NEAR(o.bounds.left(), 0.0, 1e-9);
        COMPARE_NEAR(o.bounds.right(), 300.0, 1e-9);
    }

    void boxShapeSharesKeysWithTheContainerShape()
    {
        const GlassMorph m = GlassMorph::fromPose(0.15);
        const QRectF container(0, 0, 300, 32);
        // The box shape receives the frame that the container shape works out for itself, so both
        // must arrive at the same key and the same path.
        const BubbleFrame f = bubbleFrame(container, m, QSizeF(200, 32), false);
        const QPainterPath viaContainer =
            GlassBubbleFootprintShape{m, QSizeF(200, 32), false, {}}.path(container);
        const QPainterPath viaBox =
            BubbleOutlineBoxShape{f.content, QSizeF(200, 32), false, m, {}}.path(f.rect);
        QCOMPARE(viaBox, viaContainer);
        QCOMPARE(outlineMemo().size(), size_t(1));
    }

    void snapNearRest_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("snapScale");
        QTest::addColumn<bool>("onGrid");
        QTest::addColumn<bool>("unsnapped");
        QTest::newRow("at rest") << 0.0 << 2.0 << true << false;
        QTest::newRow("0.18 away") << 0.18 << 2.0 << false << true;
        // Halfway between rest and 0.18 the points are only partly moved, so the path matches
        // neither the grid nor the raw outline.
        QTest::newRow("half way") << 0.09 << 2.0 << false << false;
        QTest::newRow("scale 0") << 0.0 << 0.0 << false << true;
        QTest::newRow("NaN scale") << 0.0 << kNaN << false << true;
        QTest::newRow("infinite scale") << 0.0 << kInf << false << true;
    }

    void snapNearRest()
    {
        QFETCH(double, progress);
        QFETCH(double, snapScale);
        QFETCH(bool, onGrid);
        QFETCH(bool, unsnapped);
        // None of these numbers is a multiple of 0.5, so a missing snap would show.
        const QRectF r(0.3, 0.1, 301.7, 80.45);
        const GlassMorph m = GlassMorph::fromPose(0.1);
        const QPainterPath p =
            BubbleOutlineShape{progress, QSizeF(200, 32), false, snapScale, 0.0, {}, m}.path(r);
        const QPainterPath raw = GlassBubbleFootprintShape{m, QSizeF(200, 32), false, {}}.path(r);
        QVERIFY(outline_test::pathIsFinite(p));
        // Partial snapping mixes the raw and snapped paths element by element, which needs the
        // same number of elements in both.
        QCOMPARE(p.elementCount(), raw.elementCount());
        QCOMPARE(everyCoordinateOnGrid(p, 0.5), onGrid);
        if (unsnapped)
            QCOMPARE(p, raw);
        else
            QVERIFY(p != raw);
    }

    void snappingRoundsHalvesAwayFromZero()
    {
        QPainterPath p;
        p.moveTo(0.25, -0.25);
        p.lineTo(0.75, -0.75);
        p.lineTo(1.1, 2.6);
        // Twice 0.25 is 0.5, which rounds to 1 and gives 0.5 back; -0.25 mirrors this to -0.5. For
        // 1.1 the steps are 2.2, 2 and 1.0.
        const QPainterPath s = snappedPath(p, 2);
        QCOMPARE(QPointF(s.elementAt(0)), QPointF(0.5, -0.5));
        QCOMPARE(QPointF(s.elementAt(1)), QPointF(1.0, -1.0));
        QCOMPARE(QPointF(s.elementAt(2)), QPointF(1.0, 2.5));
    }

    void blendNeedsMatchingStructure()
    {
        QPainterPath four;
        four.moveTo(0, 0);
        four.lineTo(10, 0);
        four.lineTo(10, 10);
        four.lineTo(0, 10);
        QPainterPath five = four;
        five.lineTo(-5, 5);
        // Paths that cannot be paired give the first path whole at each weight, even at 0.9 where
        // the second is nearer.
        for (double u : {0.2, 0.5, 0.9})
            QCOMPARE(blendedPath(four, five, u), four);
        QPainterPath curve;
        curve.moveTo(0, 0);
        curve.cubicTo(1, 1, 2, 2, 3, 0);
        QPainterPath lines;
        lines.moveTo(0, 0);
        lines.lineTo(1, 5);
        lines.lineTo(2, 5);
        lines.lineTo(3, 5);
        // Both paths have four elements, but one holds a curve and the other lines, so an equal
        // count alone is not enough.
        QCOMPARE(blendedPath(curve, lines, 0.5), curve);

        QPainterPath moved = four;
        moved.translate(10, 20);
        QCOMPARE(blendedPath(four, moved, 0.25), four.translated(2.5, 5));
        QCOMPARE(blendedPath(four, moved, 0.0), four);
        QCOMPARE(blendedPath(four, moved, 1.0), moved);
        // A NaN weight gives the first path, so no NaN gets into the coordinates.
        QCOMPARE(blendedPath(four, moved, kNaN), four);
        QVERIFY(blendedPath(QPainterPath(), QPainterPath(), 0.5).isEmpty());
    }

    void snapWeight_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("rest");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("weight");
        QTest::newRow("at rest") << 0.4 << 0.4 << 2.0 << 1.0;
        // The pose is 0.09 from rest, half of the 0.18 over which snapping fades out.
        QTest::newRow("half way") << 0.49 << 0.4 << 2.0 << 0.5;
        QTest::newRow("0.18 away") << 0.58 << 0.4 << 2.0 << 0.0;
        QTest::newRow("scale 0") << 0.4 << 0.4 << 0.0 << 0.0;
        QTest::newRow("negative scale") << 0.4 << 0.4 << -1.0 << 0.0;
        QTest::newRow("NaN pose") << kNaN << 0.4 << 2.0 << 0.0;
    }

    void snapWeight()
    {
        QFETCH(double, pose);
        QFETCH(double, rest);
        QFETCH(double, scale);
        QFETCH(double, weight);
        // The slot has the same name as the function under test and hides it inside the class, so
        // the namespace must be spelled out.
        COMPARE_NEAR(tarvik::snapWeight(pose, rest, scale), weight, 1e-9);
    }

    // --- bad containers ---

    void badContainers_data()
    {
        QTest::addColumn<QRectF>("container");
        QTest::addColumn<QSizeF>("notch");
        QTest::addColumn<GlassMorph>("morph");
        QTest::addColumn<bool>("empty");
        QTest::newRow("NaN container") << QRectF(0, 0, kNaN, 80) << QSizeF(200, 32)
                                       << GlassMorph{} << true;
        QTest::newRow("infinite origin") << QRectF(-kInf, 0, 300, 80) << QSizeF(200, 32)
                                         << GlassMorph{} << true;
        // The container decides here: the bead and top weights are full, but there is still
        // nothing to draw.
        QTest::newRow("zero container") << QRectF(0, 0, 0, 0) << QSizeF(200, 32)
                                        << GlassMorph{1, 0, 1, 0, 0} << true;
        // Only the sign of the size is odd, so this container still gives an outline.
        QTest::newRow("negative container") << QRectF(300, 80, -300, -80) << QSizeF(200, 32)
                                            << GlassMorph::fromPose(0.6) << false;
        QTest::newRow("NaN notch") << QRectF(0, 0, 300, 80) << QSizeF(kNaN, 32)
                                   << GlassMorph::fromPose(0.2) << false;
        // Broken weights are replaced and do not empty the outline, unlike a broken container.
        QTest::newRow("NaN weights") << QRectF(0, 0, 300, 80) << QSizeF(200, 32)
                                     << GlassMorph{kNaN, kNaN, kNaN, kNaN, kNaN} << false;
        QTest::newRow("huge container") << QRectF(-1e12, 0, 2e12, 1e12) << QSizeF(200, 32)
                                        << GlassMorph::fromPose(1) << false;
    }

    void badContainers()
    {
        QFETCH(QRectF, container);
        QFETCH(QSizeF, notch);
        QFETCH(GlassMorph, morph);
        QFETCH(bool, empty);
        // Each container is tried with no pull, a normal pull and a NaN pull, since the warp must
        // not bring bad coordinates into a good outline.
        for (const QPointF pull : {QPointF(), QPointF(12, 8), QPointF(kNaN, 1)}) {
            const OutlinePath o =
                GlassBubbleFootprintShape{morph, notch, false, {pull, false, 0}}.outline(container);
            QVERIFY(outline_test::pathIsFinite(o.path));
            QCOMPARE(o.path.isEmpty(), empty);
            if (empty)
                QVERIFY(!outlineContains(o, QPointF(150, 40)));
        }
        QVERIFY(outlineMemo().size() <= 32);
    }

    void memoStaysBoundedUnderBrokenAnimation()
    {
        for (int i = 0; i < 200; ++i) {
            GlassBubbleFootprintShape{GlassMorph{kNaN, 0, 0, 0, 0}, QSizeF(200, 32), false,
                                      {QPointF(kNaN, i), false, 0}}
                .path(QRectF(0, 0, kNaN, 80));
            // The poses produce far more than 32 different morphs, so the memo must fill up and
            // keep evicting, with the broken shapes mixed in between.
            GlassBubbleFootprintShape{GlassMorph::fromPose(i / 200.0), QSizeF(200, 32), false, {}}
                .path(QRectF(0, 0, 300, 80));
        }
        QCOMPARE(outlineMemo().size(), size_t(32));
    }

    // --- hit-testing ---

    void hitTestMatchesThePath_data()
    {
        QTest::addColumn<GlassMorph>("morph");
        QTest::addColumn<QPointF>("pull");
        QTest::newRow("closed") << GlassMorph{} << QPointF();
        QTest::newRow("bead") << GlassMorph::fromPose(0.45) << QPointF();
        QTest::newRow("bead pulled") << GlassMorph::fromPose(0.45) << QPointF(25, 30);
        QTest::newRow("open pulled up") << GlassMorph::fromPose(1) << QPointF(-10, -40);
    }

    void hitTestMatchesThePath()
    {
        QFETCH(GlassMorph, morph);
        QFETCH(QPointF, pull);
        const QRectF r(10, 0, 420, 160);
        const OutlinePath o =
            GlassBubbleFootprintShape{morph, QSizeF(200, 32), false, {pull, false, 0}}.outline(r);
        QVERIFY(!o.isEmpty());
        int inside = 0;
        // The steps of 3.7 and 2.9 keep the samples from lining up with the straight edges, and
        // the range reaches past the container on all sides.
        for (double x = 0; x <= 440; x += 3.7) {
            for (double y = -5; y <= 200; y += 2.9) {
                const QPointF p(x, y);
                const bool expected = o.path.contains(p);
                // Skip points within the flattening tolerance of the outline.
                bool nearEdge = false;
                // If a neighbour 0.2 away gives the other answer, the point is too close to the
                // edge for a flattened polygon and the exact curve to be expected to agree.
                for (const QPointF d : {QPointF(0.2, 0), QPointF(-0.2, 0), QPointF(0, 0.2),
                                        QPointF(0, -0.2)})
                    nearEdge |= o.path.contains(p + d) != expected;
                if (nearEdge)
                    continue;
                QCOMPARE(outlineContains(o, p), expected);
                inside += expected;
            }
        }
        // Without this the loop could pass by comparing only points outside the outline.
        QVERIFY(inside > 50);
    }

    void emptyPolygonHitsNothing()
    {
        QVERIFY(!outlineContains(QPolygonF(), QPointF()));
        // Two points enclose no area, so even (1, 1), which lies on the line between them, is not
        // a hit.
        QVERIFY(!outlineContains(QPolygonF({QPointF(0, 0), QPointF(5, 5)}), QPointF(1, 1)));
    }
};

TARVIK_TEST_APPLESS_MAIN(TestOutlinePaths)
#include "test_outline_paths.moc"

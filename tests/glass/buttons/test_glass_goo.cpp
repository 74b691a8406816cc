// The goo between neighbouring buttons: openness and fusing, the profile solver's edge
// cases, polygon splicing and the merge of fused buttons into pieces.
#include "glass/buttons/goo/glass_goo_link.h"
#include "glass/buttons/goo/goo_link_pass.h"
#include "glass/buttons/goo/goo_shapes.h"

#include <QTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {

using tarvik::testing::kNaN;
// Checks the goo from single pieces of geometry up to whole rows of buttons. GlassGooLink takes
// two link ends and yields an optional splice for each, either a tip or half of a bridge.
// GooLinkPass collects such splices, through link() or by hand through addSplice(), and merge()
// then joins fused buttons so that parents() and mergedOutline() can be read. The last tests turn
// the resulting polygons into painter paths. Expected numbers are worked out by hand, and polygons
// are closed without repeating their first point.
constexpr double kPi = 3.14159265358979323846;

// Builds a link end with fully rounded ends: the corner radius is half the height, so 14 for a
// button 28 high. Without a pull the warp leaves the button in place.
GlassGooLink::LinkEnd end(QRectF rect, double factor, QPointF pull = {})
{
    GlassGooLink::LinkEnd e;
    e.rect = rect;
    e.cornerRadius = rect.height() / 2;
    e.gooFactor = factor;
    e.warp.pull = pull;
    return e;
}

// Two 40 x 28 buttons side by side, `gap` apart.
std::pair<std::optional<GlassGooLink::Splice>, std::optional<GlassGooLink::Splice>>
pair(double gap, double factorA, double factorB)
{
    // The second button starts at 40 + gap, so 0 makes them touch and a negative gap makes them
    // overlap. The constructor's true selects links between buttons side by side.
    return GlassGooLink(true).splices(end(QRectF(0, 0, 40, 28), factorA), end(QRectF(40 + gap, 0, 40, 28), factorB));
}

// Lists the corners clockwise as seen on screen, where y grows downward, starting at the top left.
GooPolygon square(double x, double y, double size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// Sets just the fields that splicing reads and leaves the rest at their defaults. `split` is an
// index into the outline; a tip has none.
GlassGooLink::Splice splice(GooPolygon outline, QPointF facing, std::optional<int> split)
{
    GlassGooLink::Splice s;
    s.outline = std::move(outline);
    s.facing = facing;
    s.split = split;
    return s;
}

} // namespace

class TestGlassGoo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void touchingAndOverlappingCountAsALittleApart()
    {
        const auto apart = GlassGooLink(true).splices(end(QRectF(0, 0, 40, 28), 1), end(QRectF(40.01, 0, 40, 28), 1));
        const auto touching = pair(0, 1, 1);
        // The gap is held to at least 0.01 pt, so a gap of 0 and one of -3 open exactly as far as
        // 0.01 does, and an overlap cannot open the goo further.
        const auto overlapping = pair(-3, 1, 1);
        QVERIFY(apart.first && touching.first && overlapping.first);
        QCOMPARE(touching.first->open, apart.first->open);
        QCOMPARE(overlapping.first->open, apart.first->open);
        QVERIFY(touching.first->bridge);
    }

    void onlyTipsAtFivePoints()
    {
        const auto [a, b] = pair(5, 0, 1);
        QVERIFY(a && b);
        QVERIFY(!a->bridge && !b->bridge);
        QVERIFY(!a->split);
        // t falls in a straight line from 1 at no gap to 0 at 10.7 pt, here 5.7 / 10.7 = 0.5327.
        // Then s = 0.4808 and its smoothstep 0.4712, so k = 0.3770. Together the openings reach
        // 0.9097, less than 1, and the tips stay 5 x 0.0903 = 0.45 pt apart.
        const double t = (10.7 - 5) / 10.7;
        const double s = (t - 0.1) / 0.9;
        const double k = 0.8 * s * s * (3 - 2 * s);
        QVERIFY(std::abs(t - 0.5327) < 1e-4 && std::abs(k - 0.3770) < 1e-4);
        // Each tip reaches its opening times the gap; what is left between them is the tip gap.
        QVERIFY(std::abs(*a->tipGap - 5 * (1 - t - k)) < 1e-9);
        QCOMPARE(*b->tipGap, *a->tipGap);
    }

    void noGoo_data()
    {
        QTest::addColumn<QRectF>("b");
        QTest::addColumn<double>("factorA");
        QTest::addColumn<double>("factorB");
        // The first button ends at x = 40, so this gap is exactly 10.7 pt, where the opening has
        // dropped to 0. The rows at x = 44 are close enough for goo and fail for another reason.
        QTest::newRow("10.7 apart") << QRectF(50.7, 0, 40, 28) << 1.0 << 1.0;
        QTest::newRow("factors 0") << QRectF(44, 0, 40, 28) << 0.0 << 0.0;
        QTest::newRow("factors below 0") << QRectF(44, 0, 40, 28) << -3.0 << -1.0;
        // The two overlap by just 0.5 pt in height, from 27.5 to 28.
        QTest::newRow("no room for a neck") << QRectF(44, 27.5, 40, 28) << 1.0 << 1.0;
        QTest::newRow("nan rectangle") << QRectF(kNaN, 0, 40, 28) << 1.0 << 1.0;
        QTest::newRow("empty rectangle") << QRectF(44, 0, 0, 28) << 1.0 << 1.0;
    }
    void noGoo()
    {
        QFETCH(QRectF, b);
        QFETCH(double, factorA);
        QFETCH(double, factorB);
        const auto [sa, sb] = GlassGooLink(true).splices(end(QRectF(0, 0, 40, 28), factorA), end(b, factorB));
        QVERIFY(!sa && !sb);
    }

    void openingsOfExactlyOneDoNotFuse()
    {
        // A pulls toward B so far that the effective gap is gone: t = 1, k = 0.8.
        const auto a = end(QRectF(0, 0, 40, 28), 0.5, QPointF(9, 0));
        const auto b = end(QRectF(40, 0, 40, 28), 0.5);
        const auto [sa, sb] = GlassGooLink(true).splices(a, b);
        // Not fused; each tip would reach 0.5 x 0.01 pt, too short to show.
        QVERIFY(!sa && !sb);
        // Fusing needs openings that add up to more than 1: 0.5 + 0.5 is not enough, 0.5 + 0.51
        // is.
        const auto fused = GlassGooLink(true).splices(a, end(QRectF(40, 0, 40, 28), 0.51));
        QVERIFY(fused.first && fused.first->bridge);
    }

    void factorsAboveOneCountAsOne()
    {
        const auto clamped = pair(3, 1, 1);
        const auto above = pair(3, 7, 2);
        QVERIFY(clamped.first && above.first);
        // Compared point for point: factors of 7 and 2 must not only fuse as 1 does but give the
        // very same outline.
        QCOMPARE(above.first->outline, clamped.first->outline);
    }

    void verticalLinksMirrorHorizontalOnes()
    {
        const auto h = pair(3, 1, 1);
        // The same pair turned on its side: 28 x 40 buttons, the second at y = 43, which again
        // leaves a gap of 3.
        const auto v = GlassGooLink(false).splices(end(QRectF(0, 0, 28, 40), 1), end(QRectF(0, 43, 28, 40), 1));
        QVERIFY(h.first && v.first);
        QCOMPARE(v.first->outline.size(), h.first->outline.size());
        QVERIFY(std::abs(v.first->open - h.first->open) < 1e-12);
    }

    void distanceToTheRoundedRectangle_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QPointF>("nearest");
        // Side frame: the button spans x -40...0, y -14...14, corner radius 4.
        const double d = std::hypot(7.0, 7.0);
        QTest::newRow("facing side") << QPointF(3, 0) << 3.0 << QPointF(0, 0);
        QTest::newRow("top side") << QPointF(-20, 20) << 6.0 << QPointF(-20, 14);
        // The corner circle is centred at (-4, 10), so the point lies 7 away on both axes, d =
        // 9.90 from it. That leaves a distance of 5.90 and a nearest point of about (-1.17,
        // 12.83).
        QTest::newRow("corner") << QPointF(3, 17) << d - 4 << QPointF(-4 + 4 * 7 / d, 10 + 4 * 7 / d);
        // Distances inside are negative. This point is 14 from both long sides and 20 from either
        // end; of the two equal sides the one with positive y is chosen.
        QTest::newRow("tie goes across") << QPointF(-20, 0) << -14.0 << QPointF(-20, 14);
    }
    void distanceToTheRoundedRectangle()
    {
        QFETCH(QPointF, p);
        QFETCH(double, distance);
        QFETCH(QPointF, nearest);
        GlassGooLink::LinkSide side;
        side.length = 40;
        side.crossHalf = 14;
        side.cornerRadius = 4;
        const auto hit = GlassGooLink::distanceToRect(side, p);
        QVERIFY(std::abs(hit.distance - distance) < 1e-12);
        QVERIFY(std::abs(hit.point.x() - nearest.x()) < 1e-12 && std::abs(hit.point.y() - nearest.y()) < 1e-12);
    }

    void arcSamples_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("points");
        // A finite arc has between 3 and 65 points: even with no sweep it keeps the minimum of 3.
        QTest::newRow("zero angle") << 5.0 << 0.0 << 3;
        QTest::newRow("capped") << 300.0 << kPi << 65;
        QTest::newRow("by angle") << 1.0 << 0.3 << 3;
        // Non-finite input gives an empty polygon, so callers must be ready for an arc without
        // points.
        QTest::newRow("nan radius") << kNaN << 1.0 << 0;
        QTest::newRow("infinite angle") << 1.0 << std::numeric_limits<double>::infinity() << 0;
        // Both values are finite, but their product of 1e310 is beyond what a double can hold. The
        // point count has to be capped before it becomes an integer.
        QTest::newRow("huge") << 1e300 << 1e10 << 65;
    }
    void arcSamples()
    {
        QFETCH(double, radius);
        QFETCH(double, angle);
        QFETCH(int, points);
        const GooPolygon arc = GlassGooLink::arc({0, 0}, radius, 0, angle);
        QCOMPARE(int(arc.size()), points);
    }

    void tipPieceKeepsItsEnd()
    {
        const GooPolygon line{{0, 0}, {1, 0}, {2, 0}};
        // Without an index, none of the line is kept and the end point stands alone. Index 1 keeps
        // the points up to and including it, and an index past the end keeps all three; the end
        // point is added each time.
        QCOMPARE(GlassGooLink::tipPiece(line, std::nullopt, {5, 5}).first, (GooPolygon{{5, 5}}));
        QCOMPARE(GlassGooLink::tipPiece(line, 1, {5, 5}).first, (GooPolygon{{0, 0}, {1, 0}, {5, 5}}));
        QCOMPARE(GlassGooLink::tipPiece(line, 9, {5, 5}).first.size(), std::size_t(4));
    }

    void tipIsNoneWhenItCannotClear()
    {
        GlassGooLink::LinkSide side;
        side.length = 40;
        side.crossHalf = 14;
        side.cornerRadius = 14;
        side.margin = 13.5;
        side.reach = -0.01; // every ball already touches the facing edge straight ahead
        QVERIFY(!GlassGooLink::tipProfile(side, 4));
        // The same side with a positive reach does give a tip, so the refusal above came from the
        // reach and not from the other measures.
        side.reach = 4;
        const auto tip = GlassGooLink::tipProfile(side, 1.25);
        QVERIFY(tip);
        // The tip may take up at most 0.6 of the margin, here 0.6 x 13.5 = 8.1.
        QVERIFY(tip->tb.y() <= 0.6 * side.margin + 1e-9);
        // It ends on the centre line, at the tip's front.
        QVERIFY(std::abs(tip->pts.back().y()) < 1e-9);
        QVERIFY(std::abs(tip->pts.back().x() - side.reach) < 1e-9);
    }

    void linkAxisThresholds_data()
    {
        QTest::addColumn<QRectF>("b");
        QTest::addColumn<int>("axis"); // 1 horizontal, 0 vertical, -1 none
        // The first button ends at x = 0 and spans y 0...28. Starting at y = 22 leaves a shared
        // height of 6, which is enough; the row at 22.1 shares 5.9 and gets no link although its
        // gap is shorter.
        QTest::newRow("19.7 apart") << QRectF(19.7, 22, 40, 28) << 1;
        QTest::newRow("19.8 apart") << QRectF(19.8, 22, 40, 28) << -1;
        QTest::newRow("overlap 5.9") << QRectF(10, 22.1, 40, 28) << -1;
        // Shares 34 pt in width and lies 10 pt lower, so the link is vertical.
        QTest::newRow("below") << QRectF(-34, 38, 40, 28) << 0;
        // With no gap on either axis there is no direction to link in.
        QTest::newRow("overlapping both ways") << QRectF(-10, 10, 40, 28) << -1;
    }
    void linkAxisThresholds()
    {
        QFETCH(QRectF, b);
        QFETCH(int, axis);
        const auto got = GooLinkPass::linkAxis(QRectF(-40, 0, 40, 28), b);
        QCOMPARE(got ? int(*got) : -1, axis);
    }

    void gooFactors()
    {
        // With true as first argument the third has no say here: 0 still gives 0.5, and 1 cannot
        // lift a negative second argument above 0. With false the result equals the third
        // argument, min(max(0.3, 0.4), 1) = 0.4.
        QCOMPARE(GooLinkPass::gooFactor(true, 0.35, 0), 0.5);
        QCOMPARE(GooLinkPass::gooFactor(true, -1, 1), 0.0);
        QCOMPARE(GooLinkPass::gooFactor(false, 0.2, std::min(std::max(0.3, 2 * 0.2), 1.0)), 0.4);
    }

    void tipsLowerTheSmoothnessLimit()
    {
        std::vector<GooButton> buttons(2);
        buttons[0].rect = buttons[0].grown = QRectF(0, 0, 40, 28);
        buttons[1].rect = buttons[1].grown = QRectF(48, 0, 40, 28); // 8 pt: tips that do not fuse
        for (auto& b : buttons) {
            b.cornerRadius = 14;
            b.activity = 0;
            b.engaged = true;
            b.grow = 0.7;
        }
        GooLinkPass pass(buttons);
        // Takes the current limit and returns the one to use from then on; 100 is high enough that
        // any reduction shows. The result is half the tip gap, but not below 1.
        const double limit = pass.link(100);
        const auto tipGap = pass.splices(0).at(0).second.tipGap;
        QVERIFY(tipGap);
        QCOMPARE(limit, std::max(*tipGap / 2, 1.0));
    }

    void splicingSteps()
    {
        // Flattening a single segment gives its samples, ending on its end point.
        const GooPolygon flat = GlassGooLink::flatten({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 3);
        QCOMPARE(flat.size(), std::size_t(3));
        QCOMPARE(flat.back(), QPointF(3, 0));

        // A closed contour through three points has one start and three segments of three points
        // each, 1 + 3 x 3 = 10.
        QCOMPARE(GlassGooLink::cubicContour({{0, 0}, {10, 0}, {0, 10}}, {}).size(), std::size_t(10));
        // Points this close together are dropped, and what remains cannot form a contour. The NaN
        // point in the next check is dropped too, leaving three good points and again 10.
        QVERIFY(GlassGooLink::cubicContour({{0, 0}, {0.01, 0}, {0.02, 0.01}}, {}).empty());
        QCOMPARE(GlassGooLink::cubicContour({{0, 0}, {kNaN, 1}, {10, 0}, {0, 10}}, {}).size(), std::size_t(10));

        const GooPolygon box = square(0, 0, 10);
        // The facing point on the outline's first point lies on the forward arc; on its last, not.
        const auto s = splice({{10, 2}, {14, 5}, {10, 8}}, {10, 2}, std::nullopt);
        QVERIFY(s.keptRun(box)->second);
        auto t = s;
        t.facing = QPointF(10, 8);
        QVERIFY(!t.keptRun(box)->second);
        // Starts and ends on the same spot of the box, so there is no stretch of the outline to
        // replace.
        t.outline = {{10, 5}, {14, 5}, {10, 5}};
        QVERIFY(!t.keptRun(box));
        QVERIFY(!s.keptRun({{0, 0}, {1, 1}}));
        // The splice replaces a part of the right side that holds no corner, so all four corners
        // stay and its three points are added.
        QCOMPARE(GlassGooLink::apply({s}, box).size(), std::size_t(4 + 3));

        QVERIFY(!s.merged(s, box));                                      // a tip has no split
        QVERIFY(!splice({{1, 1}, {2, 2}}, {1, 1}, 1).merged(s, box));    // split past the end
        QVERIFY(!splice({{1, 1}, {2, 2}}, {1, 1}, -3).merged(s, box));
    }

    void failedMergeInAChainKeepsEveryButtonsGlass()
    {
        // 0 | 1 | 2 in a row, all fused; 1 and 2 merge, 0 and 1 cannot.
        std::vector<GooButton> buttons(3);
        // The squares start at x = -10, 10 and 30, leaving gaps of 10. The splices meet halfway,
        // at x = 5 and x = 25.
        for (int i = 0; i < 3; ++i) {
            buttons[std::size_t(i)].rect = QRectF(20.0 * i - 10, 0, 10, 10);
            buttons[std::size_t(i)].outline = square(20.0 * i - 10, 0, 10);
        }
        GooLinkPass pass(buttons);
        // Split 99 lies past the end of a four-point outline, which makes this the merge that must
        // fail.
        pass.addSplice(0, 1, splice({{0, 2}, {5, 3}, {5, 7}, {0, 8}}, {0, 5}, 99));
        pass.addSplice(1, 0, splice({{10, 2}, {5, 3}, {5, 7}, {10, 8}}, {10, 5}, 1));
        pass.addSplice(1, 2, splice({{20, 2}, {25, 3}, {25, 7}, {20, 8}}, {20, 5}, 1));
        pass.addSplice(2, 1, splice({{30, 2}, {25, 3}, {25, 7}, {30, 8}}, {30, 5}, 1));
        pass.merge();
        QCOMPARE(pass.parents(), (std::vector<int>{0, 1, 1}));
        // Button 2's glass is part of the piece rooted at 1.
        const GooPolygon& piece = pass.mergedOutline(1);
        // These are the far corners of button 2, which no splice touches; they appear in the piece
        // only if its whole outline was taken over.
        QVERIFY(std::find(piece.begin(), piece.end(), QPointF(40, 0)) != piece.end());
        QVERIFY(std::find(piece.begin(), piece.end(), QPointF(40, 10)) != piece.end());
    }

    void chainMembersJoinTheRoot()
    {
        std::vector<GooButton> buttons(3);
        for (int i = 0; i < 3; ++i)
            buttons[std::size_t(i)].outline = square(20.0 * i - 10, 0, 10);
        GooLinkPass pass(buttons);
        pass.addSplice(0, 1, splice({{0, 2}, {5, 3}, {5, 7}, {0, 8}}, {0, 5}, 1));
        // This outline runs from y = 8 up to y = 2, against the direction of the others, and the
        // pair still merges.
        pass.addSplice(1, 0, splice({{10, 8}, {5, 7}, {5, 3}, {10, 2}}, {10, 5}, 1));
        pass.addSplice(1, 2, splice({{20, 2}, {25, 3}, {25, 7}, {20, 8}}, {20, 5}, 1));
        pass.addSplice(2, 1, splice({{30, 2}, {25, 3}, {25, 7}, {30, 8}}, {30, 5}, 1));
        pass.merge();
        // Entries name the root of the piece, not the neighbour: button 2 is linked only to 1, but
        // 1 belongs to 0, so 2 gets 0 as well.
        QCOMPARE(pass.parents(), (std::vector<int>{0, 0, 0}));
    }

    void gooPolygonsDrawAlikeWhicheverWayTheyTurn()
    {
        GlassWarpShape base;
        base.margin = 20;
        const GooPolygon clockwise{{40, 10}, {50, 10}, {50, 18}, {40, 18}};
        GooPolygon counter(clockwise.rbegin(), clockwise.rend());
        // Confirms that reversing the points really flipped the turn. Under a non-zero winding
        // fill, shapes turning opposite ways cancel where they overlap and leave a hole, so both
        // orders must be shown to fill alike.
        QVERIFY(goo_shapes::shoelace(counter) < 0);
        const QRectF frame(0, 0, 80, 68);
        for (const auto& poly : {clockwise, counter}) {
            const QPainterPath path = GlassSkinShape{base, {poly}, 20}.path(frame);
            QVERIFY(path.contains(QPointF(20 + 46, 20 + 14)));
            QVERIFY(path.contains(QPointF(20 + 38, 20 + 14))); // where goo and body overlap
        }
        // Two points are no polygon.
        const QPainterPath bare = GlassSkinShape{base, {}, 20}.path(frame);
        // Must equal the path without any goo, so a degenerate polygon adds no stray line to the
        // outline.
        const GlassSkinShape twoPoints{base, {GooPolygon{{40, 10}, {50, 10}}}, 20};
        QCOMPARE(twoPoints.path(frame), bare);
    }

    void bridgeInsideItsButtonDrawsNothing()
    {
        GlassWarpShape base;
        base.margin = 20;
        const QRectF frame(0, 0, 80, 68);
        // Button coordinates are offset by the margin of 20 in the frame, and the body is 40 x 28.
        // This polygon lies entirely within it, so nothing is left once the body is taken away.
        const GlassBridgeShape inside{base, GooPolygon{{10, 10}, {20, 10}, {20, 18}}, 20};
        QVERIFY(inside.path(frame).isEmpty());
        // Straddles the right edge at x = 40: the part at 45 stays and the part at 32, under the
        // button's own glass, is removed.
        const GlassBridgeShape across{base, GooPolygon{{30, 10}, {50, 10}, {50, 18}, {30, 18}}, 20};
        const QPainterPath out = across.path(frame);
        QVERIFY(out.contains(QPointF(20 + 45, 20 + 14)));
        QVERIFY(!out.contains(QPointF(20 + 32, 20 + 14)));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestGlassGoo)
#include "test_glass_goo.moc"

/*
 * Checks the geometry of the mascot's face as plain numbers: the eight-lane pieces for eye and
 * mouth shapes, the zone a point falls into, and the painter paths built from pieces. The tables
 * compare exact lane values and zone borders, while the path tests build pieces, mostly with P,
 * and examine the outline by bounding box, contained points and number of contours. Inputs go in
 * as arguments, and no test here leaves state behind for another.
 */
#include "onboarding/mascot/smile_face.h"

#include <QPainterPath>
#include <QTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;
using SmileFace::Eye;
using SmileFace::Mouth;
using SmileFace::Zone;

// Qt Test keeps row values in a QVariant, so the types used with addColumn and QFETCH are
// registered here. The macro has to stand outside any namespace and after the complete type is
// known.
Q_DECLARE_METATYPE(SmileVec8)
Q_DECLARE_METATYPE(std::optional<SmileFace::Zone>)

namespace {

// Lane order is x, y, width, height, then the corner radii clockwise from the top left. The tables
// rely on it: the zero in the neutral left cap's third radius means a square bottom-right corner.
SmileVec8 P(double x, double y, double w, double h, double tl, double tr, double br, double bl)
{
    return SmileVec8{{x, y, w, h, tl, tr, br, bl}};
}
SmileVec8 P(double x, double y, double w, double h, double r) { return P(x, y, w, h, r, r, r, r); }

// Every subpath of a QPainterPath starts with a moveTo element, so counting those counts the
// separate outlines. A hole inside a shape counts as one too.
int contours(const QPainterPath& path)
{
    int n = 0;
    for (int i = 0; i < path.elementCount(); ++i) n += path.elementAt(i).isMoveTo();
    return n;
}

// Looks at all four numbers, since a single NaN or infinite one makes the rectangle unusable. The
// null rectangle of an empty path passes, so emptiness has to be tested separately.
bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
        && std::isfinite(r.height());
}

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table first, and the
// slot of the same name then runs once for each row.
class TestSmileFace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eyePieces_data();
    void eyePieces();
    void mouthPieces_data();
    void mouthPieces();
    void zones_data();
    void zones();
    void oversizeRadiiDrawAPill();
    void neutralMouthIsOneRoundedContour();
    void badLanesGiveFiniteOrEmptyPaths_data();
    void badLanesGiveFiniteOrEmptyPaths();
};

// Shapes travel as int and are cast back in eyePieces, so Eye needs no registration. The two sides
// mirror about x = 174: the wince tips are centred on 18.5 + 22 = 40.5 and 285.5 + 22 = 307.5,
// each 133.5 from the middle.
void TestSmileFace::eyePieces_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("piece");
    QTest::addColumn<SmileVec8>("expected");
    QTest::newRow("open left") << int(Eye::open) << 0 << 1 << P(0, 0, 51, 95, 25.5);
    QTest::newRow("open right") << int(Eye::open) << 1 << 2 << P(297, 0, 51, 95, 25.5);
    // The radius is half the shorter side, 40 / 2 = 20, which makes the ends fully round. The
    // centre, 280.5 + 42 = 322.5, is the same as that of the open right eye.
    QTest::newRow("closed right") << int(Eye::closed) << 1 << 0 << P(280.5, 53.5, 84, 40, 20);
    QTest::newRow("caret left tip") << int(Eye::caret) << 0 << 1 << P(2.5, 12.5, 46, 46, 23);
    QTest::newRow("caret right end") << int(Eye::caret) << 1 << 2 << P(332.5, 40.5, 46, 46, 23);
    // The brow of the angry eye and the chevron's tip point towards the face's middle.
    QTest::newRow("angry left brow") << int(Eye::angry) << 0 << 1 << P(-6.5, 17.5, 40, 56, 20);
    QTest::newRow("angry right brow") << int(Eye::angry) << 1 << 1 << P(314.5, 17.5, 40, 56, 20);
    QTest::newRow("wince left tip") << int(Eye::wince) << 0 << 1 << P(18.5, 35.5, 44, 44, 22);
    QTest::newRow("wince right tip") << int(Eye::wince) << 1 << 1 << P(285.5, 35.5, 44, 44, 22);
    QTest::newRow("wince right top") << int(Eye::wince) << 1 << 0 << P(315.5, 7.5, 44, 44, 22);
}

void TestSmileFace::eyePieces()
{
    QFETCH(int, shape);
    QFETCH(int, side);
    QFETCH(int, piece);
    QFETCH(SmileVec8, expected);
    // The comparison is exact, which works because halves such as 25.5 have an exact binary form.
    // A new row has to name a piece that exists, as the index goes straight into the result.
    QVERIFY(SmileFace::eye(Eye(shape), side)[std::size_t(piece)] == expected);
}

void TestSmileFace::mouthPieces_data()
{
    QTest::addColumn<double>("shapeCase");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("piece");
    QTest::addColumn<SmileVec8>("expected");
    auto row = [](const char* name, Mouth m, int piece, SmileVec8 e) {
        QTest::newRow(name) << double(int(m.shape)) << m.amount << piece << e;
    };
    row("sleep 100", Mouth::sleep(100), 4, P(124, 311, 100, 40, 20));
    // Both sleep rows stay centred on x = 174. At width 30 the width is the shorter side, so the
    // radius follows it: 30 / 2 = 15 instead of 20.
    row("sleep 30", Mouth::sleep(30), 0, P(159, 311, 30, 40, 15));
    // The amount moves this mouth sideways: its centre is 112 + 50 = 162, which is 174 - 12.
    row("flat -12", Mouth::flat(-12), 2, P(112, 310, 100, 42, 21));
    // The square corner at (38 + 49, 258 + 49) = (87, 307) is the one that meets the bar, whose
    // top edge lies at y = 307.
    row("neutral left cap", Mouth::neutral(), 0, P(38, 258, 49, 49, 24.5, 24.5, 0, 24.5));
    row("neutral bar", Mouth::neutral(), 3, P(174, 307, 87, 49, 0, 0, 22, 0));
    row("grin right cap", Mouth::grin(), 4, P(261, 212, 49, 95, 24.5, 24.5, 24.5, 0));
    row("zigzag middle", Mouth::zigzag(), 2, P(151, 315, 46, 46, 23));
    row("frown right cap", Mouth::frown(), 4, P(261, 319, 49, 49, 0, 24.5, 24.5, 24.5));
    row("smirk repeats its left end", Mouth::smirk(), 1, P(87, 307, 87, 49, 22, 0, 0, 22));
}

void TestSmileFace::mouthPieces()
{
    QFETCH(double, shapeCase);
    QFETCH(double, amount);
    QFETCH(int, piece);
    QFETCH(SmileVec8, expected);
    const Mouth m{Mouth::Case(int(shapeCase)), amount};
    QVERIFY(SmileFace::mouth(m)[std::size_t(piece)] == expected);
}

// Pins down which side owns a border. An eye leaves its border out: 77.5 - 25.5 = 52 is already
// cheek. The nose's top and left edges, the mouth's side and bottom and the outer box include
// theirs, but y = 244 is not yet mouth. Swapping < and <= in the zone code would break one of
// these rows.
void TestSmileFace::zones_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<std::optional<Zone>>("expected");
    const std::optional<Zone> none;
    QTest::newRow("centre is nose") << 174.0 << 178.0 << std::optional(Zone::nose());
    QTest::newRow("mouth") << 174.0 << 300.0 << std::optional(Zone::mouth());
    QTest::newRow("chin") << 174.0 << 400.0 << std::optional(Zone::chin());
    QTest::newRow("crown") << 174.0 << -20.0 << std::optional(Zone::crown());
    QTest::newRow("left cheek") << 60.0 << 200.0 << std::optional(Zone::cheek(0));
    QTest::newRow("left eye") << 25.5 << 47.5 << std::optional(Zone::eye(0));
    QTest::newRow("right eye") << 322.5 << 47.5 << std::optional(Zone::eye(1));
    QTest::newRow("far away") << 500.0 << 0.0 << none;
    QTest::newRow("box left edge") << -50.0 << 200.0 << std::optional(Zone::cheek(0));
    QTest::newRow("past box left edge") << -50.01 << 200.0 << none;
    QTest::newRow("box bottom edge") << 174.0 << 420.0 << std::optional(Zone::chin());
    QTest::newRow("past box bottom edge") << 174.0 << 420.01 << none;
    QTest::newRow("eye edge 52 away") << 77.5 << 47.5 << std::optional(Zone::cheek(0));
    QTest::newRow("inside eye edge") << 77.4 << 47.5 << std::optional(Zone::eye(0));
    QTest::newRow("eye bottom edge") << 25.5 << 119.5 << std::optional(Zone::cheek(0));
    QTest::newRow("crown edge") << 174.0 << -12.0 << std::optional(Zone::nose());
    QTest::newRow("past crown edge") << 174.0 << -12.01 << std::optional(Zone::crown());
    QTest::newRow("nose left edge") << 98.0 << 200.0 << std::optional(Zone::nose());
    QTest::newRow("left of nose") << 97.9 << 200.0 << std::optional(Zone::cheek(0));
    // A cheek point exactly on the middle line, x = 174, counts for side 1.
    QTest::newRow("below nose, above mouth") << 174.0 << 236.0 << std::optional(Zone::cheek(1));
    QTest::newRow("mouth top edge") << 174.0 << 244.0 << std::optional(Zone::cheek(1));
    QTest::newRow("just in mouth") << 174.0 << 244.01 << std::optional(Zone::mouth());
    QTest::newRow("mouth bottom edge") << 174.0 << 366.0 << std::optional(Zone::mouth());
    QTest::newRow("mouth side edge") << 24.0 << 300.0 << std::optional(Zone::mouth());
    QTest::newRow("beside mouth") << 23.9 << 300.0 << std::optional(Zone::cheek(0));
    QTest::newRow("NaN x") << kNaN << 178.0 << none;
    QTest::newRow("NaN point") << kNaN << kNaN << none;
    // Minus infinity lies above the crown's edge, so a bare test for y < -12 would answer crown.
    QTest::newRow("infinite y") << 174.0 << -kInf << none;
}

void TestSmileFace::zones()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(std::optional<Zone>, expected);
    QCOMPARE(SmileFace::zone({x, y}), expected);
}

void TestSmileFace::oversizeRadiiDrawAPill()
{
    // A radius of 80 cannot fit a height of 40, so 20 is the most that remains. The left end is
    // then centred on (30, 40), and (13, 23) is about 24 away from that, outside the curve.
    const QPainterPath pill = SmileFace::piecePath(P(10, 20, 100, 40, 80));
    QCOMPARE(pill.boundingRect(), QRectF(10, 20, 100, 40));
    QVERIFY(pill.contains(QPointF(11, 40)));       // on the round end's axis
    QVERIFY(!pill.contains(QPointF(13, 23)));      // cut off by the round end
    QVERIFY(pill.contains(QPointF(60, 21)));       // the straight top edge stays
    // A piece thinner than a unit still has an outline.
    QCOMPARE(SmileFace::piecePath(P(0, 0, 0.1, -5, 0)).boundingRect(), QRectF(0, 0, 1, 1));
}

void TestSmileFace::neutralMouthIsOneRoundedContour()
{
    const auto pieces = SmileFace::mouth(Mouth::neutral());
    // The left notch has its corner at (87, 307), so a fillet of radius 10 is centred on (97,
    // 297). The probe (89, 305) lies about 11.3 from there, in the filled part; with radius 5 it
    // would be outside.
    const QPainterPath part = SmileFace::partPath(pieces, 10);
    QCOMPARE(contours(part), 1);
    // The caps touch the bar at a single corner: the fillet bridges the notch there...
    QVERIFY(part.contains(QPointF(89, 305)));
    QVERIFY(part.contains(QPointF(259, 305)));
    // ...but leaves the open space inside the U.
    QVERIFY(!part.contains(QPointF(120, 280)));
    // Convex corners stay: the square bottom-right corner of the left cap region is kept.
    for (const SmileVec8& p : pieces)
        QVERIFY(part.contains(QPointF(p[0] + p[2] / 2, p[1] + p[3] / 2)));
    QVERIFY(part.contains(QPointF(173, 355)));
    // Unfilleted, the caps are separate shapes from the bar.
    QVERIFY(contours(SmileFace::partPath(pieces, 0)) > 1);
}

// One NaN or infinite lane empties the whole piece, even if it is only a radius. Finite lanes must
// still draw something, however odd. In the huge row x + width = 2e300 fits a double, but
// multiplying two such lanes overflows to infinity.
void TestSmileFace::badLanesGiveFiniteOrEmptyPaths_data()
{
    QTest::addColumn<SmileVec8>("piece");
    QTest::addColumn<bool>("empty");
    QTest::newRow("NaN x") << P(kNaN, 0, 50, 50, 10) << true;
    QTest::newRow("infinite width") << P(0, 0, kInf, 50, 10) << true;
    QTest::newRow("NaN radius") << P(0, 0, 50, 50, 10, kNaN, 10, 10) << true;
    QTest::newRow("negative everything") << P(-5, -5, -50, -50, -10) << false;
    QTest::newRow("huge") << P(1e300, -1e300, 1e300, 1e300, 1e300) << false;
}

void TestSmileFace::badLanesGiveFiniteOrEmptyPaths()
{
    QFETCH(SmileVec8, piece);
    QFETCH(bool, empty);
    const QPainterPath alone = SmileFace::piecePath(piece);
    QCOMPARE(alone.isEmpty(), empty);
    QVERIFY(finiteRect(alone.boundingRect()));

    // Joins the bad piece to a good square, whose centre (25, 25) has to stay filled: one bad
    // piece may not spoil the rest of the part.
    const SmileVec8 good = P(0, 0, 50, 50, 10);
    const SmileVec8 both[] = {good, piece};
    const QPainterPath part = SmileFace::partPath(both, 6);
    QVERIFY(!part.isEmpty());
    QVERIFY(finiteRect(part.boundingRect()));
    QVERIFY(part.contains(QPointF(25, 25)));
}

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp, so its
// generated code has to be compiled here.
TARVIK_TEST_APPLESS_MAIN(TestSmileFace)
#include "test_smile_face.moc"

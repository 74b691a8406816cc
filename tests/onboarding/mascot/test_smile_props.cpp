/*
 * Tests the small props drawn around the mascot's face: their glyph tiles and meshes, and the life
 * of the prop list that SmileBehaviour fills and steps inside a SmileDirector. Glyph and opacity
 * checks work on plain values, while the list tests pair a ScriptedRandom with a director, add
 * props and then inspect d.props. Time moves just by the step calls a test makes, so ages, cues
 * and expiry depend on how many steps are run and in what order.
 */
#include "mascot_test_util.h"
#include "onboarding/mascot/prop_glyphs.h"
#include "onboarding/mascot/smile_behaviour.h"
#include "onboarding/mascot/smile_face.h"

#include <QPainterPath>
#include <QTest>

#include <algorithm>
#include <random>

using namespace tarvik;
using tarvik::testing::ScriptedRandom;
using Kind = SmileProp::Kind;

namespace {

// Fields not set here keep their defaults, so a test varies just kind, age, life and whether the
// prop follows the face. The scale spring starts out at 1.0.
SmileProp propAged(Kind kind, double age, double life, bool follows = true)
{
    SmileProp p;
    p.kind = kind;
    p.age = age;
    p.life = life;
    p.follows = follows;
    p.scale = SmileSpring<double>(1.0);
    return p;
}

} // namespace

class TestSmileProps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A tile is eight numbers: x, y, width, height, then four corner radii that run around the
    // tile from its low-x, low-y corner. The dash shows the order: its left end rounds the first
    // and fourth corners, its right end the second and third.
    void glyphTiles()
    {
        const auto dot = glyphPieces(Kind::dot);
        QCOMPARE(dot.size(), 1u);
        QCOMPARE(dot[0], (SmileVec8{{-19, -19, 38, 38, 19, 19, 19, 19}}));

        const auto dash = glyphPieces(Kind::dash);
        QCOMPARE(dash.size(), 3u);
        // From -57 a width of 38.5 reaches -18.5, half a unit past the next tile's start at -19,
        // so neighbours overlap instead of merely touching.
        QCOMPARE(dash[0], (SmileVec8{{-57, -19, 38.5, 38, 19, 0, 0, 19}}));
        QCOMPARE(dash[1], (SmileVec8{{-19, -19, 38.5, 38, 0, 0, 0, 0}}));
        // With no neighbour beyond it, the last tile keeps the plain width of 38.
        QCOMPARE(dash[2], (SmileVec8{{19, -19, 38, 38, 0, 19, 19, 0}}));

        // The plus: a square centre and four arms rounded at their free ends.
        const auto plus = glyphPieces(Kind::plus);
        QCOMPARE(plus.size(), 5u);
        // The centre has an arm beyond it in both x and y, so it gets the extra half unit in both
        // directions.
        QCOMPARE(plus[2], (SmileVec8{{-19, -19, 38.5, 38.5, 0, 0, 0, 0}}));
        QCOMPARE(plus[0], (SmileVec8{{-19, -57, 38, 38.5, 19, 19, 0, 0}}));
        QCOMPARE(plus[4], (SmileVec8{{-19, 19, 38, 38, 0, 0, 19, 19}}));
    }

    void diagonalPixelsJoinIntoOneStroke()
    {
        const QPainterPath zed = SmileFace::partPath(glyphPieces(Kind::zed), 19);
        int contours = 0;
        // A path element that is a moveTo opens a new contour, so the sum counts separate
        // outlines. Tiles left unjoined at a diagonal would raise it above 1.
        for (int i = 0; i < zed.elementCount(); ++i) contours += zed.elementAt(i).isMoveTo();
        QCOMPARE(contours, 1);
    }

    void glyphsComeInKindOrderWhateverFinishesFirst()
    {
        std::vector<BuiltPropGlyph> built;
        for (int k = 0; k < kPropKindCount; ++k) {
            BuiltPropGlyph g;
            g.kind = k;
            // The single index equals the kind, so a mesh still tells which glyph it belongs to
            // after the shuffle.
            g.meshes.shell.indices = {std::uint32_t(k)};
            built.push_back(g);
        }
        // The fixed seed makes the finishing order the same on each run, so a failure can be
        // repeated.
        std::shuffle(built.begin(), built.end(), std::mt19937(7));
        const auto ordered = orderPropGlyphs(built);
        QCOMPARE(int(ordered.size()), kPropKindCount);
        for (int k = 0; k < kPropKindCount; ++k) QCOMPARE(ordered[std::size_t(k)].shell.indices[0], std::uint32_t(k));
    }

    void everyGlyphBuilds()
    {
        const auto glyphs = buildPropGlyphMeshes();
        QCOMPARE(int(glyphs.size()), kPropKindCount);
        for (const auto& g : glyphs) QVERIFY(!g.shell.isEmpty() && !g.core.isEmpty());
    }

    void theListHoldsAtMost14()
    {
        ScriptedRandom random;
        SmileDirector d(false, false, random);
        SmileBehaviour behaviour;
        for (int i = 0; i < 14; ++i) {
            behaviour.addZed(d);
            // The age serves as a serial number from 0 to 13. Adding two to the full list must
            // drop ages 0 and 1, which leaves 2.0 in front.
            d.props.back().age = i;
        }
        SmileBehaviour::addPlusPair(d);
        QCOMPARE(d.props.size(), 14u);
        // The two oldest went; the pair is last.
        QCOMPARE(d.props.front().age, 2.0);
        QVERIFY(d.props[12].kind == Kind::plus && d.props[13].kind == Kind::plus);
    }

    void opacityProfile_data()
    {
        QTest::addColumn<double>("age");
        QTest::addColumn<double>("opacity");
        // Age 0 is a case of its own: a prop that has not aged yet is drawn in full, and the dim
        // 0.2 applies only after that, until 0.1.
        QTest::newRow("newborn") << 0.0 << 1.0;
        QTest::newRow("lighting up") << 0.05 << 0.2;
        QTest::newRow("just before full") << 0.099 << 0.2;
        QTest::newRow("full") << 0.1 << 1.0;
        QTest::newRow("full until 0.7") << 0.7 << 1.0;
        // With a life of 0.95 the fade fills the last 0.25. At 0.825 there is 0.125 left, and
        // 0.125 / 0.25 gives 0.5.
        QTest::newRow("fading") << 0.825 << 0.5;
        QTest::newRow("at its life") << 0.95 << 0.0;
    }
    void opacityProfile()
    {
        QFETCH(double, age);
        QFETCH(double, opacity);
        QVERIFY(std::abs(SmileBehaviour::drawn(propAged(Kind::heart, age, 0.95), {}).opacity - opacity) < 1e-9);
    }

    void expiresInTheStepItsAgeReachesLife()
    {
        ScriptedRandom random;
        SmileDirector d(false, false, random);
        SmileBehaviour behaviour;
        // The two dots have no life left from the start, one with 0 and one with a negative value,
        // and must go in the first step without being drawn.
        d.props = {propAged(Kind::heart, 0.9, 0.95), propAged(Kind::dot, 0.0, 0.0), propAged(Kind::dot, 0.0, -1.0)};
        std::vector<SmilePose::Prop> drawn;
        // The heart reaches 0.94, just short of 0.95, so it is the one prop drawn. The next 0.01
        // brings it to its life and removes it in that same step.
        behaviour.stepProps(d, 0.04, {}, drawn);
        QCOMPARE(drawn.size(), 1u);
        drawn.clear();
        behaviour.stepProps(d, 0.01, {}, drawn);
        QVERIFY(drawn.empty() && d.props.empty());
    }

    void followingPropsMoveWithTheFace()
    {
        const SmileProp follower = propAged(Kind::zed, 0.2, 2, true);
        const SmileProp spark = propAged(Kind::dot, 0.2, 2, false);
        // Both calls use the same age, so the prop's own drift cancels out and the difference is
        // purely what the face's offset adds.
        QCOMPARE(SmileBehaviour::drawn(follower, {10, 0}).position.x - SmileBehaviour::drawn(follower, {}).position.x, 10.0);
        QCOMPARE(SmileBehaviour::drawn(spark, {10, 0}).position.x, SmileBehaviour::drawn(spark, {}).position.x);
    }

    void sparks()
    {
        ScriptedRandom random;
        SmileDirector d(false, false, random);
        SmileBehaviour::addSparks(d, 6, {5, 7}, 0.5, 0.0, 100, 100);
        QCOMPARE(d.props.size(), 6u);
        // The kinds repeat in threes, one plus and then two dots, so indices 0 and 3 are the plus
        // signs.
        const Kind kinds[] = {Kind::plus, Kind::dot, Kind::dot, Kind::plus, Kind::dot, Kind::dot};
        for (int i = 0; i < 6; ++i) {
            const SmileProp& p = d.props[std::size_t(i)];
            QCOMPARE(p.kind, kinds[i]);
            QVERIFY(!p.follows);
            // The 0.5 given to addSparks is the direction in radians. With the 0.0 after it, the
            // sparks may not stray from that angle.
            QVERIFY(std::abs(std::atan2(p.velocity.y, p.velocity.x) - 0.5) < 1e-12);
            QCOMPARE(p.gravity, 1400.0);
        }
    }

    void stillWithoutMotion()
    {
        ScriptedRandom random;
        SmileDirector d(true, false, random);  // reduce motion
        SmileBehaviour behaviour;
        SmileBehaviour::addDizzyStars(d, 5);
        QCOMPARE(d.props.size(), 3u);
        // Three stars share the circle evenly, at phases 0, about 2.094 and about 4.189.
        for (int k = 0; k < 3; ++k) QVERIFY(std::abs(d.props[std::size_t(k)].orbit->phase - 2 * M_PI * k / 3) < 1e-12);
        const auto before = d.props;
        std::vector<SmilePose::Prop> drawn;
        behaviour.stepProps(d, 0.1, {}, drawn);
        for (std::size_t k = 0; k < 3; ++k) {
            QCOMPARE(d.props[k].orbit->phase, before[k].orbit->phase);
            QCOMPARE(d.props[k].roll, before[k].roll);
            // Age still advances while phase and roll stand still, so a motionless star can still
            // come to the end of its life.
            QCOMPARE(d.props[k].age, 0.1);
        }
    }

    void shortenProps()
    {
        ScriptedRandom random;
        SmileDirector d(false, false, random);
        SmileBehaviour::addDizzyStars(d, 5);
        SmileBehaviour::addHearts(d, 1);
        d.step(0.0, {}, std::nullopt);  // the heart's cue is due now
        for (SmileProp& p : d.props) p.age = 0.4;
        // A star aged 0.4 gets a life of 0.65, which leaves it 0.25, the length of the fade. The
        // heart at index 3, behind the three stars, keeps its 1.4.
        SmileBehaviour::shortenProps(d);
        QCOMPARE(d.props[0].life, 0.65);
        QCOMPARE(d.props[3].kind, Kind::heart);
        QCOMPARE(d.props[3].life, 1.4);
    }

    void heartsAlternateSides()
    {
        ScriptedRandom random;
        SmileDirector d(false, false, random);
        SmileBehaviour::addHearts(d, 3);
        // 70 steps of 1/120 s are about 0.58 s, enough for the cues of all three hearts to come
        // due.
        for (int i = 0; i < 70; ++i) d.step(1.0 / 120, {}, std::nullopt);
        QCOMPARE(d.props.size(), 3u);
        QVERIFY(d.props[0].position.x > 0 && d.props[1].position.x < 0 && d.props[2].position.x > 0);
    }

    void theReturningFaceThrowsAPlusPair()
    {
        ScriptedRandom random;
        SmileBehaviour behaviour;
        SmileDirector d(false, true, random, &behaviour);
        bool pair = false;
        // The search stops at the first step with exactly two plus props, since they may be gone
        // again later. It gives up after 240 steps, which is 2 s.
        for (int i = 0; i < 240 && !pair; ++i) {
            d.step(1.0 / 120, {}, std::nullopt);
            pair = std::count_if(d.props.begin(), d.props.end(), [](const SmileProp& p) { return p.kind == Kind::plus; }) == 2;
        }
        QVERIFY(pair);
    }
};

// The moc include that follows is needed because a Q_OBJECT class declared in a .cpp has its
// meta-object code compiled into the same file.
TARVIK_TEST_MAIN(TestSmileProps)
#include "test_smile_props.moc"

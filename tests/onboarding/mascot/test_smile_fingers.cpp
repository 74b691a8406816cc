/*
 * Drives two-finger gestures on the mascot and checks the targets, levels, props and named moves
 * that come out. Most tests follow the order a gesture needs: beginFingers with a zone or none,
 * pinchChanged and twistChanged with absolute values, then endFingers, while the rig moves time on
 * and records the moves. With no zone the pinch acts on the whole face through zoom; the nose test
 * shows a part using partZoom instead. The last test goes through StageInput with fingertip
 * positions, so it also covers turning distances into pinches.
 */
#include "smile_moves_rig.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace tarvik;
using namespace tarvik::testing;
using SmileFace::Eye;
using SmileFace::Mouth;
using SmileFace::Zone;

namespace {

using Gesture = QList<QPair<char, double>>;  // ('p', scale) or ('t', angle)

// Any other name, such as the "none" used in the table, gives no zone, which means the whole face.
// A misspelt zone in a new row would therefore quietly test the whole face. "eye" is side 0 only.
std::optional<Zone> zoneNamed(const QString& name)
{
    if (name == "nose") return Zone::nose();
    if (name == "mouth") return Zone::mouth();
    if (name == "eye") return Zone::eye(0);
    return std::nullopt;
}

// Values are sent in order with no time passing between them, so timed effects cannot occur here.
// Any letter other than 'p' is played as a twist.
void play(SmileDirector& d, const Gesture& g)
{
    for (const auto& [kind, v] : g) {
        if (kind == 'p') SmileMoves::pinchChanged(d, v);
        else SmileMoves::twistChanged(d, v);
    }
}

int countOf(const SmileDirector& d, SmileProp::Kind kind)
{
    return int(std::count_if(d.props.begin(), d.props.end(), [kind](const SmileProp& p) { return p.kind == kind; }));
}

} // namespace

class TestSmileFingers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refused_data();
    void refused();
    void calmFaceStaysNearItsSize();
    void overstretchPops();
    void partLimits();
    void pinchLevels_data();
    void pinchLevels();
    void dotsAndTwistWay();
    void releases_data();
    void releases();
    void stageFingersPinchTheNose();
};

void TestSmileFingers::refused_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("dozing") << "dozing";
    QTest::newRow("locked") << "locked";
    QTest::newRow("not interactive") << "interactive";
}

// Each row sets one blocking condition, and beginFingers has to refuse without a trace: no move,
// no change of eyes. The later pinch checks that pinchChanged ignores input when no gesture was
// begun, leaving zoom at 1.0.
void TestSmileFingers::refused()
{
    QFETCH(QString, why);
    MovesRig rig;
    if (why == "dozing") rig.d->dozing = true;
    if (why == "locked") rig.d->lockedUntil = rig.d->time + 0.5;
    if (why == "interactive") rig.d->interactive = false;
    QVERIFY(!SmileMoves::beginFingers(*rig.d, std::nullopt));
    QVERIFY(!rig.d->fingering);
    QVERIFY(rig.moves.isEmpty());
    QVERIFY(rig.d->eyeShape[0] == Eye::open);
    SmileMoves::pinchChanged(*rig.d, 3);  // nothing to pinch
    QCOMPARE(rig.d->zoom.target, 1.0);
}

void TestSmileFingers::calmFaceStaysNearItsSize()
{
    // Built with false, the rig limits the response rather than the level: scale 3 still reaches
    // level 3, but zoom stops at 1.12 and a twist of 1 at 0.2. Two seconds at full stretch would
    // pop the face in overstretchPops; here "fingers" stays the only move.
    MovesRig rig(false);
    QVERIFY(SmileMoves::beginFingers(*rig.d, std::nullopt));
    SmileMoves::pinchChanged(*rig.d, 3);
    QCOMPARE(rig.d->zoom.target, 1.12);
    QCOMPARE(rig.d->pinchLevel, 3);
    rig.run(2);
    SmileMoves::pinchChanged(*rig.d, 3);
    SmileMoves::twistChanged(*rig.d, 1);
    QCOMPARE(rig.d->twist.target, 0.2);
    QCOMPARE(rig.moves, QStringList{"fingers"});
}

void TestSmileFingers::overstretchPops()
{
    MovesRig rig;
    QVERIFY(SmileMoves::beginFingers(*rig.d, Zone::cheek(0)));
    // There are two ways to pop: at once at a scale of 1.95, or by holding a full stretch.
    SmileMoves::pinchChanged(*rig.d, 1.95);
    QCOMPARE(rig.last(), QString("overstretch"));
    QVERIFY(!rig.d->fingering);
    QVERIFY(!SmileMoves::beginFingers(*rig.d, std::nullopt));  // locked for 1.2 s
    rig.run(3);
    QVERIFY(SmileMoves::beginFingers(*rig.d, std::nullopt));
    SmileMoves::pinchChanged(*rig.d, 1.7);
    QCOMPARE(rig.d->pinchLevel, 3);
    // A scale of 1.7 is full stretch but does not pop at once. After 1.29 s it still holds, and
    // after 1.29 + 0.02 = 1.31 s it pops, so the limit lies between. The same scale is sent again
    // after each wait, as when fingers rest on the glass.
    rig.run(1.29);
    SmileMoves::pinchChanged(*rig.d, 1.7);
    QCOMPARE(rig.last(), QString("fingers"));
    rig.run(0.02);
    SmileMoves::pinchChanged(*rig.d, 1.7);
    QCOMPARE(rig.last(), QString("overstretch"));
}

void TestSmileFingers::partLimits()
{
    MovesRig rig;
    QVERIFY(SmileMoves::beginFingers(*rig.d, Zone::nose()));
    QCOMPARE(rig.d->fingerPart, std::optional(3));
    // A part's scale is limited at both ends: 4 gives 2.6 and 0.1 gives 0.24. The whole-face zoom
    // stays at 1.0 meanwhile.
    SmileMoves::pinchChanged(*rig.d, 4);
    QCOMPARE(rig.d->partZoom.target, 2.6);
    QCOMPARE(rig.d->zoom.target, 1.0);
    QCOMPARE(rig.last(), QString("fingers"));  // a part never pops
    SmileMoves::pinchChanged(*rig.d, 0.1);
    QVERIFY(std::abs(rig.d->partZoom.target - 0.24) < 1e-12);
    // NaN has to be dropped and the last good target kept, since a NaN target would spread into
    // whatever is computed from it.
    SmileMoves::pinchChanged(*rig.d, std::nan(""));
    QVERIFY(std::abs(rig.d->partZoom.target - 0.24) < 1e-12);
}

// Levels have hysteresis, so the result depends on the path and not just on the last scale. After
// 1.2 a scale of 1.1 keeps level 1 and only 1.0 drops it, which stops flicker near a threshold.
// One call may also jump several levels: 0.4 goes straight to -3.
void TestSmileFingers::pinchLevels_data()
{
    QTest::addColumn<QList<double>>("scales");
    QTest::addColumn<int>("level");
    QTest::newRow("stays above the way back") << QList<double>{1.2, 1.1} << 1;
    QTest::newRow("drops at 1.0") << QList<double>{1.2, 1.0} << 0;
    QTest::newRow("straight to squeezed") << QList<double>{1.2, 0.8} << -1;
    QTest::newRow("deep squeeze") << QList<double>{0.4} << -3;
    QTest::newRow("squeeze eases") << QList<double>{0.4, 0.48, 0.52} << -2;
}

void TestSmileFingers::pinchLevels()
{
    QFETCH(QList<double>, scales);
    QFETCH(int, level);
    MovesRig rig;
    QVERIFY(SmileMoves::beginFingers(*rig.d, Zone::mouth()));
    for (const double x : scales) SmileMoves::pinchChanged(*rig.d, x);
    QCOMPARE(rig.d->pinchLevel, level);
}

void TestSmileFingers::dotsAndTwistWay()
{
    MovesRig rig;
    QVERIFY(SmileMoves::beginFingers(*rig.d, std::nullopt));
    SmileMoves::pinchChanged(*rig.d, 1.7);
    QCOMPARE(int(rig.d->props.size()), 2);  // right, then left
    QCOMPARE(rig.d->props[0].position.x, 200.0);
    QCOMPARE(rig.d->props[1].position.x, -200.0);
    QVERIFY(rig.d->eyeShape[0] == Eye::wince);
    SmileMoves::pinchChanged(*rig.d, 1.0);
    // Empties the props of the pinch so that the later counts belong to the twist alone. Level 2
    // adds none, and level 3 adds one, on the side given by the twist's sign.
    rig.d->props.clear();
    SmileMoves::twistChanged(*rig.d, -0.7);
    QCOMPARE(rig.d->twistWay, -1.0);
    QCOMPARE(rig.d->twistLevel, 2);
    QCOMPARE(rig.d->lookX.target, 8.0);
    QVERIFY(rig.d->props.empty());
    SmileMoves::twistChanged(*rig.d, -1.4);
    QCOMPARE(rig.d->twistLevel, 3);
    QCOMPARE(int(rig.d->props.size()), 1);
    QCOMPARE(rig.d->props[0].position.x, -200.0);
}

void TestSmileFingers::releases_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<int>("hearts");
    const auto p = [](double v) { return qMakePair('p', v); };
    const auto t = [](double v) { return qMakePair('t', v); };
    QTest::newRow("touch") << "none" << Gesture{p(1.05)} << QStringList{"touchRelease"} << 0;
    QTest::newRow("stretch") << "none" << Gesture{p(1.4)} << QStringList{"stretchRelease"} << 0;
    QTest::newRow("full stretch") << "eye" << Gesture{p(1.7)} << QStringList{"stretchSnapBack"} << 0;
    QTest::newRow("squash") << "none" << Gesture{p(0.6)} << QStringList{"squashRelease"} << 0;
    QTest::newRow("flat") << "none" << Gesture{p(0.4)} << QStringList{"squashSnapBack"} << 0;
    QTest::newRow("wring") << "none" << Gesture{t(0.7)} << QStringList{"wringRelease"} << 0;
    // When both were used, the twist decides the release and the stretch plays nothing.
    QTest::newRow("twist before pinch") << "none" << Gesture{p(1.4), t(1.4)} << QStringList{"twistRelease"} << 0;
    QTest::newRow("squeezed nose sneezes") << "nose" << Gesture{p(0.6)}
                                           << QStringList{"noseFingerRelease", "sneeze"} << 0;
    // The number of hearts grows with the squeeze: 0.4 gives three and 0.6 gives one.
    QTest::newRow("squeezed mouth") << "mouth" << Gesture{p(0.4)} << QStringList{"mouthFingerRelease"} << 3;
    QTest::newRow("pursed mouth") << "mouth" << Gesture{p(0.6)} << QStringList{"mouthFingerRelease"} << 1;
}

void TestSmileFingers::releases()
{
    QFETCH(QString, zone);
    QFETCH(Gesture, gesture);
    QFETCH(QStringList, moves);
    QFETCH(int, hearts);
    MovesRig rig;
    QVERIFY(SmileMoves::beginFingers(*rig.d, zoneNamed(zone)));
    play(*rig.d, gesture);
    // Drops the moves from the gesture itself, so the comparison sees only what endFingers starts,
    // in order.
    rig.moves.clear();
    SmileMoves::endFingers(*rig.d);
    QCOMPARE(rig.moves, moves);
    QVERIFY(!rig.d->fingering);
    rig.run(0.7);  // hearts rise one by one
    QCOMPARE(countOf(*rig.d, SmileProp::Kind::heart), hearts);
    rig.moves.clear();
    SmileMoves::endFingers(*rig.d);  // once only
    QVERIFY(rig.moves.isEmpty());
}

void TestSmileFingers::stageFingersPinchTheNose()
{
    MovesRig rig;
    MovesPort port;
    // The port borrows the rig's director. The rig is declared first and so destroyed last, which
    // keeps the pointer valid for the port and the input.
    port.d = rig.d.get();
    StageInput input(port);
    // Places two fingertips half the distance either side of a fixed centre, then lets a frame
    // pass so the director can act on them.
    const auto frame = [&](double distance, double angle) {
        const SmileVec2 c{0.5, 0.3};
        const SmileVec2 h{distance / 2 * std::cos(angle), distance / 2 * std::sin(angle)};
        const SmileVec2 f[] = {c - h, c + h};
        input.handleFingers(f, true, kNose);
        rig.frame();
    };
    frame(0.2, 0);
    // The first frame sets the starting distance of 0.2, and these steps widen it to 0.2 + 20 *
    // 0.02 = 0.6, three times as far. It grows in small steps, as real fingers do.
    for (int k = 1; k <= 20; ++k) frame(0.2 + 0.02 * k, 0);
    QVERIFY(rig.d->fingering);
    QCOMPARE(rig.d->fingerPart, std::optional(3));
    QVERIFY(rig.d->pinchLevel >= 2);
    QVERIFY(rig.d->partZoom.target > 1.3);
    // An empty list of fingers means they were lifted, which has to end the gesture and play the
    // nose's release.
    input.handleFingers({}, true, kNose);
    QCOMPARE(rig.last(), QString("noseFingerRelease"));
}

TARVIK_TEST_GUILESS_MAIN(TestSmileFingers)
#include "test_smile_fingers.moc"

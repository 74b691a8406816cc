/*
 * Presses a simulated face with varying pressure and checks the levels, force presses and poses
 * that result. In most tests events go in through the stage's input, which forwards them to the
 * director, while a few call `SmileMoves` directly or set the director's fields to isolate one
 * rule. Stage 1 pressure moves the face through levels 1 to 5, and stage 2 starts a force press
 * that ends when the stage falls back to 1, even with the button still down. A pressure event
 * needs a press before it, so the tests call `down` before `press` wherever they expect a
 * reaction.
 */
#include "smile_moves_rig.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tarvik;
using namespace tarvik::testing;
using SmileFace::Eye;
using SmileFace::Mouth;
using SmileFace::Zone;
using Type = StageEvent::Type;

Q_DECLARE_METATYPE(SmileFace::Eye)

namespace {

// A face pressed through the stage's input, its pressure events as the stage sends them.
struct PressRig : MovesRig {
    // `input` is built from `port`, so `port` has to be declared first.
    MovesPort port;
    StageInput input{port};
    SmileVec2 at = kNose;

    // The director belongs to the base class, which is built before these members and destroyed
    // after them, so the port's pointer stays valid for as long as `input` can use it.
    explicit PressRig(bool lively = true) : MovesRig(lively) { port.d = d.get(); }
    void down(SmileVec2 p)
    {
        // Later pressure and release events reuse this position, so a press stays where it began.
        at = p;
        pointer = p;
        input.handle(stageEvent(Type::mouseDown, p), kFaceFrame);
    }
    bool press(int stage, double p) { return input.handle(stageEvent(Type::pressure, at, stage, p), kFaceFrame); }
    void up() { input.handle(stageEvent(Type::mouseUp, at), kFaceFrame); }
    int dots() const
    {
        return int(std::count_if(d->props.begin(), d->props.end(),
                                 [](const SmileProp& p) { return p.kind == SmileProp::Kind::dot; }));
    }
};

} // namespace

class TestSmilePressure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nothingWithoutAHeldZone();
    void jumpPlaysEveryLevelInOrder();
    void letGo_data();
    void letGo();
    void levelsHaveHysteresis();
    void forceRefused_data();
    void forceRefused();
    void forceStages_data();
    void forceStages();
    void spentForcePressReleasesNothing();
    void overrides_data();
    void overrides();
    void deformation_data();
    void deformation();
    void leanFollowsTheZoneUnlessBusy();
};

void TestSmilePressure::nothingWithoutAHeldZone()
{
    PressRig rig;
    QVERIFY(!rig.press(1, 0.9));  // no press: the stage does not pass it on
    QCOMPARE(rig.d->push.target, 0.0);
    rig.down(kNose);
    // A grabbed face takes no pressure at all: both the depth and the level stay at 0. The call
    // goes straight to `SmileMoves`, past the stage's own filter.
    rig.d->grabbed = true;
    SmileMoves::pressureChanged(*rig.d, 1, 0.9);
    QCOMPARE(rig.d->push.target, 0.0);
    QCOMPARE(rig.d->pressLevel, 0);
    rig.d->grabbed = false;
    // A reading that is not a number counts as none and cannot stick in `push`.
    SmileMoves::pressureChanged(*rig.d, 1, std::numeric_limits<double>::quiet_NaN());
    QCOMPARE(rig.d->push.target, 0.0);
    // A reading above 1 counts as full pressure: level 5 and a depth of 0.6. Going deeper takes
    // stage 2, as in `forceRefused`, where 0.5 gives 0.8.
    SmileMoves::pressureChanged(*rig.d, 1, 1.4);
    QCOMPARE(rig.d->pressLevel, 5);
    QCOMPARE(rig.d->push.target, 0.6);
}

void TestSmilePressure::jumpPlaysEveryLevelInOrder()
{
    PressRig rig;
    rig.down(kCheek1);
    // Remembered after the press itself, so the sum below holds only the kicks that the pressure
    // adds.
    const double zv = rig.d->z.velocity;
    QVERIFY(rig.press(1, 0.6));
    QCOMPARE(rig.d->pressLevel, 4);
    QCOMPARE(rig.dots(), 3);  // one at level 3, two at level 4
    QCOMPARE(rig.d->blinkEnd[0], rig.d->time + 0.05);
    // Each level passed adds its own kick, 1540 in total. Jumping to level 4 without playing the
    // lower ones would add just 520.
    QVERIFY(std::abs(rig.d->z.velocity - zv + (250.0 + 340 + 430 + 520)) < 1e-6);
    // Eyes and mouth follow the level while pressed.
    QVERIFY(SmileMoves::pressEyeOverride(*rig.d, 0) == std::optional(Eye::wince));
    QVERIFY(SmileMoves::pressMouthOverride(*rig.d) == std::optional(Mouth::zigzag()));
}

void TestSmilePressure::letGo_data()
{
    QTest::addColumn<QList<double>>("falls");
    QTest::addColumn<int>("dots");
    QTest::addColumn<bool>("blinks");
    // The same pressure of 0.6 is let go in both rows. One drop to 0 springs back with two dots
    // and a blink, while four smaller steps end at level 0 with neither.
    QTest::newRow("quick") << QList<double>{0.0} << 2 << true;
    QTest::newRow("gradual") << QList<double>{0.45, 0.3, 0.1, 0.0} << 0 << false;
}

void TestSmilePressure::letGo()
{
    QFETCH(QList<double>, falls);
    QFETCH(int, dots);
    QFETCH(bool, blinks);
    PressRig rig;
    rig.down(kNose);
    rig.press(1, 0.6);
    // Half a second outlasts the blink of the press, and clearing the props removes its dots, so
    // whatever is found later comes from letting go.
    rig.run(0.5);
    rig.d->props.clear();
    const double blinkBefore = rig.d->blinkEnd[0];
    for (const double p : falls) {
        rig.press(1, p);
        // A frame between readings spreads the gradual fall over time instead of delivering it all
        // at one instant.
        rig.frame();
    }
    QCOMPARE(rig.d->pressLevel, 0);
    QCOMPARE(rig.dots(), dots);
    QCOMPARE(rig.d->blinkEnd[0] != blinkBefore, blinks);
}

void TestSmilePressure::levelsHaveHysteresis()
{
    PressRig rig;
    rig.down(kNose);
    // 0.4 reaches level 3, 0.37 still holds it and 0.32 drops to 2. Without that margin a
    // trembling finger could replay the level's kick over and over.
    rig.press(1, 0.4);
    QCOMPARE(rig.d->pressLevel, 3);
    rig.press(1, 0.37);
    QCOMPARE(rig.d->pressLevel, 3);
    rig.press(1, 0.32);
    QCOMPARE(rig.d->pressLevel, 2);
}

void TestSmilePressure::forceRefused_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("dozing") << "dozing";
    QTest::newRow("locked") << "locked";
    QTest::newRow("not interactive") << "interactive";
}

void TestSmilePressure::forceRefused()
{
    QFETCH(QString, why);
    PressRig rig;
    rig.down(kNose);
    // The obstacle is set after the press has begun, so only the step up to stage 2 meets it.
    if (why == "dozing") rig.d->dozing = true;
    if (why == "locked") rig.d->lockedUntil = rig.d->time + 1;
    if (why == "interactive") rig.d->interactive = false;
    rig.moves.clear();
    rig.press(2, 0.5);
    QVERIFY(!rig.d->forced);
    // The depth still follows the finger, to 0.8; only the force press and its move are withheld.
    QCOMPARE(rig.d->push.target, 0.8);
    QVERIFY(rig.moves.isEmpty());
}

void TestSmilePressure::forceStages_data()
{
    QTest::addColumn<SmileVec2>("at");
    QTest::addColumn<bool>("escalate");
    QTest::addColumn<double>("xTarget");  // while force pressed
    QTest::addColumn<QString>("release");
    // The face moves away from the pressed side, so the two eyes have opposite signs.
    QTest::newRow("left eye") << kEye0 << false << 60.0 << "eyeForceRelease";
    QTest::newRow("right eye") << kEye1 << false << -60.0 << "eyeForceRelease";
    QTest::newRow("right cheek held") << kCheek1 << true << -150.0 << "forceCheekHeldRelease";
    QTest::newRow("nose") << kNose << false << 0.0 << "noseForceRelease";
    QTest::newRow("mouth held") << kMouth << true << 0.0 << "mouthChomp";
    QTest::newRow("crown held") << kCrown << true << 0.0 << "forceCrownHeldRelease";
}

void TestSmilePressure::forceStages()
{
    QFETCH(SmileVec2, at);
    QFETCH(bool, escalate);
    QFETCH(double, xTarget);
    QFETCH(QString, release);
    PressRig rig;
    rig.down(at);
    // Kept to show that a force press leaves the start of the hold untouched, although it begins
    // 0.2 s later.
    const double heldSince = *rig.d->heldSince;
    rig.run(0.2);
    rig.press(1, 0.7);
    // Cleared after the stage 1 reading, so that `forcePress` must be the only move stage 2 adds.
    rig.moves.clear();
    rig.press(2, 0.9);
    QCOMPARE(rig.moves, QStringList{"forcePress"});
    QVERIFY(rig.d->forced);
    QCOMPARE(*rig.d->heldSince, heldSince);
    QCOMPARE(rig.d->forceLevel, 1);
    // Escalation comes somewhere after 1.0 s and by 1.45 s of force, so the shorter run stays at
    // level 1 and the longer one reaches 2.
    rig.run(escalate ? 1.45 : 1.0);
    QCOMPARE(rig.d->forceLevel, escalate ? 2 : 1);
    QCOMPARE(rig.last(), QString(escalate ? "forcePressHeld" : "forcePress"));
    QCOMPARE(rig.d->holdLevel, 0);  // the force press holds the hold levels
    QCOMPARE(rig.d->x.target, xTarget);
    // The button is still down here. Falling back to stage 1 is enough to play the release, and
    // `forceSpent` then marks the rest of this press as used up.
    rig.press(1, 0.5);
    QCOMPARE(rig.last(), release);
    QVERIFY(rig.d->forceSpent);
    QVERIFY(!rig.d->heldSince);
}

void TestSmilePressure::spentForcePressReleasesNothing()
{
    PressRig rig;
    rig.down(kEye1);
    rig.d->annoyance = 3;
    rig.press(2, 1);
    rig.run(0.3);
    rig.press(1, 0.3);
    QCOMPARE(rig.last(), QString("eyeForceRelease"));
    QCOMPARE(rig.d->annoyance, 3);  // 2 or more stays
    rig.moves.clear();
    // The force press already had its release at the fall to stage 1, so lifting the button only
    // ends the squeeze and lets the depth return to 0.
    rig.up();
    QVERIFY(rig.moves.isEmpty());  // neither a click nor a second release
    QVERIFY(!rig.d->squeezing);
    QCOMPARE(rig.d->push.target, 0.0);
}

void TestSmilePressure::overrides_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<Eye>("before");
    QTest::addColumn<int>("eye0");  // -1: none
    QTest::addColumn<int>("eye1");
    QTest::addColumn<Mouth>("mouthBefore");
    QTest::addColumn<int>("mouth");  // -1: none, else the case
    QTest::addColumn<double>("mouthAmount");
    // The table holds plain case numbers so that -1 can stand for "no override", which leaves the
    // face's own shape in place.
    const auto E = [](Eye e) { return int(e); };
    const auto M = [](Mouth m) { return int(m.shape); };
    QTest::newRow("level 1 widens open eyes") << 1 << Zone::nose() << Eye::open << E(Eye::wide) << E(Eye::wide)
                                              << Mouth::neutral() << -1 << 0.0;
    QTest::newRow("level 1 leaves a squint") << 1 << Zone::nose() << Eye::squint << -1 << -1 << Mouth::neutral() << -1
                                             << 0.0;
    QTest::newRow("level 2, neutral mouth") << 2 << Zone::nose() << Eye::wide << E(Eye::squint) << E(Eye::squint)
                                            << Mouth::neutral() << M(Mouth::sleep(58)) << 58.0;
    QTest::newRow("level 2, grin") << 2 << Zone::nose() << Eye::open << E(Eye::squint) << E(Eye::squint)
                                   << Mouth::grin() << -1 << 0.0;
    // At level 3 the zone picks the eye that winces, the right one for the right cheek, while the
    // other squints.
    QTest::newRow("level 3, right cheek") << 3 << Zone::cheek(1) << Eye::open << E(Eye::squint) << E(Eye::wince)
                                          << Mouth::neutral() << M(Mouth::flat(0)) << 0.0;
    QTest::newRow("level 3, crown") << 3 << Zone::crown() << Eye::open << E(Eye::wince) << E(Eye::squint)
                                    << Mouth::grin() << -1 << 0.0;
    // Closed eyes stay closed even at level 5, but a grin, which levels 2 and 3 leave alone, now
    // gives way to the zigzag.
    QTest::newRow("level 5, closed stays") << 5 << Zone::nose() << Eye::closed << -1 << -1 << Mouth::grin()
                                           << M(Mouth::zigzag()) << 0.0;
}

void TestSmilePressure::overrides()
{
    QFETCH(int, level);
    QFETCH(Zone, zone);
    QFETCH(Eye, before);
    QFETCH(int, eye0);
    QFETCH(int, eye1);
    QFETCH(Mouth, mouthBefore);
    QFETCH(int, mouth);
    QFETCH(double, mouthAmount);
    MovesRig rig;
    SmileDirector& d = *rig.d;
    // The fields are set by hand and no frame runs, so nothing recomputes them before the
    // overrides are read.
    d.squeezing = true;
    d.pressLevel = level;
    d.heldZone = zone;
    d.eyeShape = {before, before};
    d.mouthShape = mouthBefore;
    // Captures the director by reference, so the calls after `forced` is set see the new state.
    const auto eyeCase = [&d](int n) {
        const auto e = SmileMoves::pressEyeOverride(d, n);
        return e ? int(*e) : -1;
    };
    QCOMPARE(eyeCase(0), eye0);
    QCOMPARE(eyeCase(1), eye1);
    const auto m = SmileMoves::pressMouthOverride(d);
    QCOMPARE(m ? int(m->shape) : -1, mouth);
    if (m) QCOMPARE(m->amount, mouthAmount);
    d.forced = true;  // a force press shows its own pose
    QCOMPARE(eyeCase(0), -1);
    QVERIFY(!SmileMoves::pressMouthOverride(d));
}

void TestSmilePressure::deformation_data()
{
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<double>("depth");
    QTest::addColumn<QList<double>>("expected");  // x y pitch yaw roll noseScale cross lookX lookY
    // `noseScale` is a factor, so it rests at 1 where the other values rest at 0.
    QTest::newRow("rest") << Zone::nose() << 0.0 << QList<double>{0, 0, 0, 0, 0, 1, 0, 0, 0};
    QTest::newRow("nose 0.6") << Zone::nose() << 0.6 << QList<double>{0, 0, -0.14, 0, 0, 0.4, 14, 0, 0};
    // Past 0.6 the pose gains only 30 percent over the remaining 0.4: pitch goes from -0.14 to
    // -0.182 and `cross` from 14 to 18.2. The nose is already fully flattened at 0.4 and stays
    // there.
    QTest::newRow("nose 1.0") << Zone::nose() << 1.0 << QList<double>{0, 0, -0.182, 0, 0, 0.4, 18.2, 0, 0};
    QTest::newRow("right eye 0.6") << Zone::eye(1) << 0.6 << QList<double>{-60, 0, 0, -0.5, 0.16, 1, 0, 9, 0};
    QTest::newRow("chin 0.06") << Zone::chin() << 0.06 << QList<double>{0, 7.5, -0.036, 0, 0, 1, 0, 0, 5};
}

void TestSmilePressure::deformation()
{
    QFETCH(Zone, zone);
    QFETCH(double, depth);
    QFETCH(QList<double>, expected);
    MovesRig rig;
    rig.d->heldZone = zone;
    const PressDeformation D = SmileMoves::pressDeformation(*rig.d, depth);
    // The order must match the column comment of the table, since a failure reports only the
    // index.
    const double got[] = {D.x, D.y, D.pitch, D.yaw, D.roll, D.noseScale, D.cross, D.lookX, D.lookY};
    // An absolute tolerance is used because many expected values are 0, where QCOMPARE's relative
    // comparison is of no use.
    for (int k = 0; k < 9; ++k) QVERIFY2(std::abs(got[k] - expected[k]) < 1e-9, qPrintable(QString::number(k)));
}

void TestSmilePressure::leanFollowsTheZoneUnlessBusy()
{
    PressRig rig;
    // Lifts any lock the rig starts with, which could otherwise hold back the lean.
    rig.d->lockedUntil = 0;
    rig.input.pointerMoved(0);
    // One finger resting with pressure, the pointer still over the left cheek.
    rig.input.handleTrackpadPressure(500, 1e3, true, kCheek0);
    QVERIFY(rig.d->heldZone == Zone::cheek(0));
    QCOMPARE(rig.d->leaning.target, 1.0);
    // The lean is a target that the face approaches over frames, so the widened eyes are checked
    // after half a second.
    rig.run(0.5);
    QVERIFY(SmileMoves::pressEyeOverride(*rig.d, 0) == std::optional(Eye::wide));
    rig.d->dozing = true;
    // The same reading again, but a dozing face does not lean, so the target returns to 0.
    rig.input.handleTrackpadPressure(500, 1e3, true, kCheek0);
    QCOMPARE(rig.d->leaning.target, 0.0);
}

TARVIK_TEST_GUILESS_MAIN(TestSmilePressure)
#include "test_smile_pressure.moc"

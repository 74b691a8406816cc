/*
 * Checks how the face answers time: a press that is held, and a pointer that merely rests on it. A
 * press starts with poke, climbs through hold levels as frames pass, and ends in release, whose
 * answer depends on the level, the zone and the coin drawn. Resting the pointer builds up dwell
 * time instead, with levels of its own. The rig supplies the clock, the pointer and the random
 * draws, so draws have to be set before the frame that uses them.
 */
#include "smile_moves_rig.h"

#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;
using SmileFace::Zone;


class TestSmileHolds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void holdLevels_data();
    void holdLevels();
    void longHoldFinale_data();
    void longHoldFinale();
    void quickReleaseIsAClick();
    void pressPoseReleases_data();
    void pressPoseReleases();
    void forceFreezesLevels();
    void pokeWhileLockedLeavesNoPress();
    void dwellTable_data();
    void dwellTable();
    void dwellLevelsAndTether_data();
    void dwellLevelsAndTether();
    void dwellSurvivesShortExcursions();
    void dwellWaitsForTheMoveAndRestartsAfterTheFinale();
    void noDwellWithoutLiveliness();
};

// Runs the same hold with fine and coarse frames, since levels must depend on elapsed time and not
// on the number of frames.
void TestSmileHolds::holdLevels_data()
{
    QTest::addColumn<double>("dt");
    QTest::newRow("120 Hz") << 1.0 / 120;
    QTest::newRow("10 Hz") << 0.1;
}

void TestSmileHolds::holdLevels()
{
    QFETCH(double, dt);
    MovesRig rig;
    rig.pointer = kNose;
    SmileMoves::poke(*rig.d, Zone::nose());
    const double start = rig.d->time;
    std::vector<double> reached;
    int level = 0;
    // Ten seconds goes well past the last threshold of 4.8 s, so a fifth level or a restart would
    // show up too.
    while (rig.d->time - start < 10) {
        rig.frame(dt);
        if (rig.d->holdLevel != level) {
            QCOMPARE(rig.d->holdLevel, level + 1);  // one level per frame
            level = rig.d->holdLevel;
            reached.push_back(rig.d->time - start);
        }
    }
    const double thresholds[] = {0.35, 1.5, 3.0, 4.8};
    QCOMPARE(int(reached.size()), 4);
    for (int k = 0; k < 4; ++k) {
        // A level may come up to one frame late but never early: at 10 Hz the 0.35 s threshold is
        // met at 0.4 s. The 1e-9 absorbs rounding in the summed frame times.
        QVERIFY2(reached[k] >= thresholds[k] - 1e-9 && reached[k] < thresholds[k] + dt + 1e-9,
                 qPrintable(QString::number(reached[k])));
    }
    // No coin, first of two: the whole-face moves at levels 1 to 3, nothing at 4.
    QCOMPARE(rig.moves, (QStringList{"poke", "braceShut", "flickerWince", "dimDown"}));
}

// A draw below 0.3 brings a finale and the coin picks which; 0.3 itself brings none. Without a
// finale the release still answers as for level 3.
void TestSmileHolds::longHoldFinale_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<bool>("coin");
    QTest::addColumn<QString>("finale");
    QTest::addColumn<QString>("onRelease");
    QTest::newRow("spin away") << 0.1 << true << "spinAway" << "";
    QTest::newRow("faint") << 0.29 << false << "faint" << "";
    QTest::newRow("none: the level-3 release stays") << 0.3 << false << "" << "dimRelease";
}

void TestSmileHolds::longHoldFinale()
{
    QFETCH(double, draw);
    QFETCH(bool, coin);
    QFETCH(QString, finale);
    QFETCH(QString, onRelease);
    MovesRig rig;
    rig.pointer = kCrown;
    SmileMoves::poke(*rig.d, Zone::crown());
    rig.run(4.7);
    QCOMPARE(rig.d->holdLevel, 3);
    // Set only now, at 4.7 s, because the earlier levels also draw and could use these values up.
    // The next 0.2 s crosses the threshold at 4.8 s.
    rig.random.halfOpen = {draw};
    rig.random.coins = {coin};
    rig.run(0.2);
    QCOMPARE(rig.d->holdLevel, 4);
    if (!finale.isEmpty()) QCOMPARE(rig.last(), finale);
    const int before = int(rig.moves.size());
    rig.d->release(Zone::crown(), 1);
    if (onRelease.isEmpty()) {
        QCOMPARE(int(rig.moves.size()), before);  // the mouse-up plays nothing, not even a click
        // The finale's lock keeps clicks out for 3 s.
        SmileMoves::respondToClick(*rig.d, Zone::nose(), 1);
        QCOMPARE(int(rig.moves.size()), before);
    } else {
        QCOMPARE(rig.last(), onRelease);
    }
}

void TestSmileHolds::quickReleaseIsAClick()
{
    MovesRig rig;
    rig.pointer = kCheek0;
    SmileMoves::poke(*rig.d, Zone::cheek(0));
    QCOMPARE(rig.last(), QStringLiteral("poke"));
    QCOMPARE(rig.d->x.target, 38.0);  // the flinch
    // Stays under the first hold threshold of 0.35 s, so the release counts as a click and not as
    // the end of a hold.
    rig.run(0.3);
    rig.d->release(Zone::cheek(0), 2);
    QCOMPARE(rig.last(), QStringLiteral("backflip"));
    QVERIFY(!rig.d->pressed);  // the move's start let the press go
    QCOMPARE(rig.d->z.target, 0.0);
}

// Each zone has its own release, and a deep press can change it: the nose boops at level 1 but
// sneezes at level 2. The two cheeks move the face in opposite directions, 70 against -95.
void TestSmileHolds::pressPoseReleases_data()
{
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<bool>("deep");
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("release");
    QTest::newRow("left cheek") << Zone::cheek(0) << false << 70.0 << "cheekBounce";
    QTest::newRow("right cheek, deep") << Zone::cheek(1) << true << -95.0 << "cheekSpin";
    QTest::newRow("left eye, deep") << Zone::eye(0) << true << 0.0 << "pokeEyeAngry";
    QTest::newRow("nose") << Zone::nose() << false << 0.0 << "noseBoop";
    QTest::newRow("nose, deep") << Zone::nose() << true << 0.0 << "sneeze";
    QTest::newRow("mouth") << Zone::mouth() << false << 0.0 << "mouthPop";
    QTest::newRow("crown, deep") << Zone::crown() << true << 0.0 << "crownLaunch";
    QTest::newRow("chin, deep") << Zone::chin() << true << 0.0 << "chinDrop";
}

void TestSmileHolds::pressPoseReleases()
{
    QFETCH(Zone, zone);
    QFETCH(bool, deep);
    QFETCH(double, x);
    QFETCH(QString, release);
    MovesRig rig;
    SmileMoves::poke(*rig.d, zone);
    // The coin picks the press pose over the whole-face moves that holdLevels sees. It is set
    // again for the deep case because each level draws its own.
    rig.random.coins = {true};
    rig.run(0.4);
    if (deep) {
        rig.random.coins = {true};
        // 0.4 + 1.2 = 1.6 s is past the second threshold at 1.5 s and well before the third at 3.0
        // s.
        rig.run(1.2);
    }
    QCOMPARE(rig.d->holdLevel, deep ? 2 : 1);
    QCOMPARE(rig.last(), deep ? QStringLiteral("pressPoseDeep") : QStringLiteral("pressPose"));
    QCOMPARE(rig.d->x.target, x);
    rig.d->release(zone, 1);
    QCOMPARE(rig.last(), release);
    // The release must have a definite end: an infinite busyUntil would never be reached and would
    // leave the face busy.
    QVERIFY(std::isfinite(rig.d->busyUntil));
}

void TestSmileHolds::forceFreezesLevels()
{
    MovesRig rig;
    SmileMoves::poke(*rig.d, Zone::nose());
    rig.d->forced = true;
    // Six seconds would reach level 4 in an ordinary press; once forced is set, the level stays at
    // 0.
    rig.run(6.0);
    QCOMPARE(rig.d->holdLevel, 0);
    rig.d->forceSpent = true;
    rig.d->release(Zone::nose(), 1);
    QCOMPARE(rig.moves, QStringList{"poke"});  // a spent force press answers nothing
}

// A refused poke clears what an earlier hold left behind, so old hold time cannot raise levels
// once the lock ends. The pressed flag is left as it was.
void TestSmileHolds::pokeWhileLockedLeavesNoPress()
{
    MovesRig rig;
    rig.d->lockedUntil = rig.d->time + 1;
    rig.d->pressed = true;
    rig.d->holdLevel = 2;
    SmileMoves::poke(*rig.d, Zone::chin());
    QVERIFY(!rig.d->heldSince);
    QCOMPARE(rig.d->holdLevel, 0);
    QVERIFY(rig.d->pressed);
    QVERIFY(rig.moves.isEmpty());
}

// Calls reactToDwell directly, so the table covers the choice by zone, level and coin without any
// waiting. Yaw is mirrored between sides, 0.12 against -0.12 for the squint. On side 1 turnToCheek
// is positive and sulkAway negative, so one turns towards that side and the other away from it.
void TestSmileHolds::dwellTable_data()
{
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("coin");
    QTest::addColumn<QString>("move");
    QTest::addColumn<double>("yaw");
    const Zone e0 = Zone::eye(0), e1 = Zone::eye(1), c0 = Zone::cheek(0), c1 = Zone::cheek(1);
    QTest::newRow("eye0 1 flutter") << e0 << 1 << false << "flutterEye" << 0.0;
    QTest::newRow("eye0 1 squint") << e0 << 1 << true << "squintEye" << 0.12;
    QTest::newRow("eye1 1 squint, mirrored") << e1 << 1 << true << "squintEye" << -0.12;
    QTest::newRow("eye1 3 sulk") << e1 << 3 << true << "sulkAway" << -0.7;
    QTest::newRow("eye0 3 glare") << e0 << 3 << false << "glareBack" << 0.0;
    QTest::newRow("cheek0 2 blush") << c0 << 2 << true << "blush" << 0.28;
    QTest::newRow("cheek1 3 turn") << c1 << 3 << true << "turnToCheek" << 0.85;
    QTest::newRow("cheek0 3 rub") << c0 << 3 << false << "rubCheekPleased" << 0.0;
    QTest::newRow("nose 2 sniff") << Zone::nose() << 2 << false << "sniff" << 0.0;
    QTest::newRow("nose 3 sneeze") << Zone::nose() << 3 << true << "sneeze" << 0.0;
    QTest::newRow("mouth 3 kiss") << Zone::mouth() << 3 << false << "blowKiss" << 0.0;
    QTest::newRow("crown 1 peer") << Zone::crown() << 1 << true << "peerAt" << 0.0;
    QTest::newRow("crown 2 puzzled") << Zone::crown() << 2 << false << "puzzledLook" << 0.0;
    QTest::newRow("chin 3 hops") << Zone::chin() << 3 << true << "happyHops" << 0.0;
}

void TestSmileHolds::dwellTable()
{
    QFETCH(Zone, zone);
    QFETCH(int, level);
    QFETCH(bool, coin);
    QFETCH(QString, move);
    QFETCH(double, yaw);
    MovesRig rig;
    SmileMoves::reactToDwell(*rig.d, zone, level, coin);
    QCOMPARE(rig.moves, QStringList{move});
    QCOMPARE(rig.d->yaw.target, yaw);
    QVERIFY(std::isfinite(rig.d->busyUntil) && rig.d->busyUntil > rig.d->time);
}

void TestSmileHolds::dwellLevelsAndTether_data()
{
    QTest::addColumn<SmileVec2>("at");
    QTest::addColumn<bool>("coin");
    QTest::addColumn<bool>("tetheredAtThree");
    QTest::newRow("eye keeps it") << kEye1 << true << true;
    QTest::newRow("cheek keeps it") << kCheek0 << false << true;
    QTest::newRow("mouth loses it") << kMouth << false << false;
    QTest::newRow("crown with the coin loses it") << kCrown << true << false;
    QTest::newRow("crown without keeps it") << kCrown << false << true;
}

void TestSmileHolds::dwellLevelsAndTether()
{
    QFETCH(SmileVec2, at);
    QFETCH(bool, coin);
    QFETCH(bool, tetheredAtThree);
    MovesRig rig;
    rig.pointer = at;
    // One coin for each of the three levels, all alike, so the row's value decides every choice.
    rig.random.coins = {coin, coin, coin};
    const double start = rig.d->time;
    std::vector<double> levels;
    int level = 0;
    while (rig.d->time - start < 9.5) {
        rig.frame();
        // Looks at the state in the very frame a level begins. Drops to 0 are skipped, but a
        // second climb would be recorded and make the count of three fail.
        if (rig.d->dwellLevel != level && rig.d->dwellLevel > 0) {
            level = rig.d->dwellLevel;
            levels.push_back(rig.d->time - start);
            QVERIFY(rig.d->fidgeting);
            if (level == 3) QCOMPARE(rig.d->tether.has_value(), tetheredAtThree);
            else QVERIFY(rig.d->tether.has_value());
        }
    }
    QCOMPARE(int(levels.size()), 3);
    // Each level waits for the one before it to finish: 2.6 s, then 5.5 or later, then 9.0 or later.
    QVERIFY(levels[0] >= 2.6 - 1e-9 && levels[0] < 2.6 + 0.01);
    // Only lower bounds from here on, since a move still playing can delay these levels.
    QVERIFY(levels[1] >= 5.5 - 1e-9);
    QVERIFY(levels[2] >= 9.0 - 1e-9);
}

// Time on the chin is neither counted nor held against the crown: 2.0 + 0.65 = 2.65 s on the crown
// passes the 2.6 s needed. The limit lies between 0.29 s and 0.31 s away; beyond it the chin
// becomes the dwell zone, with its own count starting near zero.
void TestSmileHolds::dwellSurvivesShortExcursions()
{
    MovesRig rig;
    rig.pointer = kCrown;
    rig.run(2.0);
    rig.pointer = kChin;
    rig.run(0.29);
    rig.pointer = kCrown;
    rig.run(0.65);
    QVERIFY(rig.moves.contains("crownDuck"));  // the excursion only paused the dwell
    MovesRig other;
    other.pointer = kCrown;
    other.run(2.0);
    other.pointer = kChin;
    other.run(0.31);
    QVERIFY(other.d->dwellZone == Zone::chin());
    QVERIFY(other.d->dwellFor < 0.1);
}

void TestSmileHolds::dwellWaitsForTheMoveAndRestartsAfterTheFinale()
{
    MovesRig rig;
    rig.pointer = kNose;
    rig.run(1.0);
    SmileMoves::beginMove(*rig.d, "busy", 2.0, 1);
    rig.run(2.0);
    QCOMPARE(rig.d->dwellLevel, 0);  // the move restarted it
    rig.moves.clear();
    // 1.0 s before the move and 1.55 s after it make 2.55 s, just short of the 2.6 s for level 1.
    // The next 0.1 s crosses it, so the 2 s of the move itself add nothing.
    rig.run(1.55);
    QVERIFY(rig.moves.isEmpty());
    rig.run(0.1);
    QCOMPARE(rig.moves, QStringList{"noseWiggle"});  // 2.6 s of dwell once the move ended
    rig.run(1.5);

    // Straight to the finale check: nothing plays (p 0.3 not drawn) and level 1 is 5.6 s away.
    rig.random.halfOpen = {0.5};
    rig.moves.clear();
    // Sets the dwell state by hand to skip the long climb. The next 0.02 s carries dwellFor past
    // 12.5, where the finale check resets the level and puts the count back to about -3. Level 1
    // is then 3 + 2.6 = 5.6 s away.
    rig.d->dwellLevel = 3;
    rig.d->dwellFor = 12.49;
    rig.run(0.02);
    QCOMPARE(rig.d->dwellLevel, 0);
    QVERIFY(rig.d->dwellFor < -2.9);
    rig.run(5.55);
    QVERIFY(rig.moves.isEmpty());
    rig.run(0.1);
    QCOMPARE(rig.moves, QStringList{"noseWiggle"});
}

// With the rig built with false, dwelling is not merely silent but not tracked at all: after ten
// seconds on an eye, long enough for all three levels, there is still no dwell zone.
void TestSmileHolds::noDwellWithoutLiveliness()
{
    MovesRig rig(false);
    rig.pointer = kEye0;
    rig.run(10.0);
    QVERIFY(rig.moves.isEmpty());
    QVERIFY(!rig.d->dwellZone);
}

TARVIK_TEST_APPLESS_MAIN(TestSmileHolds)
#include "test_smile_holds.moc"

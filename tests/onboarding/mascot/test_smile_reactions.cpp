/*
 * Checks which move the mascot plays, and what state it is left in, when it is clicked, poked,
 * rubbed, grabbed, dragged or approached by the pointer. Most tests build a MovesRig, set its
 * pointer, advance time with run or frame, call SmileMoves on the rig's director and compare the
 * reported move names or the director's fields. Elapsed time is part of the input: tap windows,
 * streaks, locks and delays depend on it, so moving a run call changes what a test means. Table
 * rows hold scripts of Click entries that one loop replays.
 */
#include "smile_moves_rig.h"

#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;
using SmileFace::Zone;


namespace {

// One scripted click or rub. The replay loops wait out the gap first and then act, so the first
// entry's gap counts as well.
struct Click {
    Zone zone;
    int clicks = 1;
    double gap = 0.2;  // seconds before the click
};

} // namespace

// QTest stores column values in QVariant, so the vector type has to be declared to the meta-type
// system. The macro must stand outside any namespace and after Click is defined.
Q_DECLARE_METATYPE(std::vector<Click>)

class TestSmileReactions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clicks_data();
    void clicks();
    void lockedClicksAreNotRecorded();
    void entranceClicks_data();
    void entranceClicks();
    void eyePokesEscalateWithinSevenSeconds();
    void tether_data();
    void tether();
    void leerBandsAndHysteresis();
    void pointerOnAFeatureNeverLeers();
    void dozesWhenStillAndWakesOnTravel();
    void clickWakesADozingFaceStartled();
    void refusedGrabs_data();
    void refusedGrabs();
    void shakenDecidesTheLetGo_data();
    void shakenDecidesTheLetGo();
    void ceiling();
    void badDragInput();
    void rubStreaks_data();
    void rubStreaks();
    void cancelledPressFreesTheFace();
};

void TestSmileReactions::clicks_data()
{
    QTest::addColumn<std::vector<Click>>("script");
    QTest::addColumn<QStringList>("moves");
    const Zone nose = Zone::nose();
    // The fourth click gets the first reaction again, so the cycle has a length of three.
    QTest::newRow("nose cycles its three reactions")
        << std::vector<Click>{{nose, 1, 2}, {nose, 1, 2}, {nose, 1, 3}, {nose, 1, 3}}
        << QStringList{"boopPop", "boopTune", "sneeze", "boopPop"};
    QTest::newRow("one flip for every zone")
        << std::vector<Click>{{Zone::cheek(0), 1, 2}, {Zone::cheek(0), 1, 2}, {Zone::mouth(), 1, 2}}
        << QStringList{"cheekPoke", "cheekBounce", "mouthChatter"};
    QTest::newRow("a double click flips, a triple is a click")
        << std::vector<Click>{{Zone::chin(), 2, 3}, {Zone::chin(), 3, 3}} << QStringList{"backflip", "chinHop"};
    // The clicks fall at 0.3, 0.6 and so on up to 1.8 s, so the sixth comes 1.5 s after the first.
    // Its count of 2 would otherwise give a backflip, which shows that the burst is decided before
    // the double click.
    QTest::newRow("a sixth click within 2.4 s bursts, even at count 2")
        << std::vector<Click>{{nose, 1, 0.3}, {nose, 1, 0.3}, {nose, 1, 0.3}, {nose, 1, 0.3}, {nose, 1, 0.3},
                              {Zone::eye(0), 2, 0.3}}
        << QStringList{"boopPop", "boopTune", "sneeze", "boopPop", "boopTune", "burstOfClicks"};
    // The clicks fall at 0.3, 0.6, 0.9, 1.2, 2.9 and 3.2 s. At the sixth the window reaches back
    // to 0.8 s, so the first two have dropped out and four taps remain, too few for a burst.
    QTest::newRow("taps older than 2.4 s are forgotten")
        << std::vector<Click>{{Zone::crown(), 1, 0.3}, {Zone::crown(), 1, 0.3}, {Zone::crown(), 1, 0.3},
                              {Zone::crown(), 1, 0.3}, {Zone::crown(), 1, 1.7}, {Zone::crown(), 1, 0.3}}
        << QStringList{"crownPat", "crownPat", "crownPat", "crownPat", "crownPat", "crownPat"};
}

void TestSmileReactions::clicks()
{
    QFETCH(std::vector<Click>, script);
    QFETCH(QStringList, moves);
    MovesRig rig;
    for (const Click& c : script) {
        rig.run(c.gap);
        // A click is a press followed by a release, and it is the release that carries the click
        // count.
        SmileMoves::poke(*rig.d, c.zone);
        rig.d->release(c.zone, c.clicks);
    }
    // Entries named "poke" are taken out of both lists, so the rows need to name only the
    // reactions to the click itself.
    moves.removeAll("poke");
    rig.moves.removeAll("poke");
    QCOMPARE(rig.moves, moves);
}

void TestSmileReactions::lockedClicksAreNotRecorded()
{
    MovesRig rig;
    SmileMoves::burstOfClicks(*rig.d);
    rig.run(1.0);
    // The burst's lock is still on after 1 s, so this click must neither start a move nor enter
    // taps, where it would count toward a later burst.
    SmileMoves::respondToClick(*rig.d, Zone::nose(), 1);
    QCOMPARE(rig.moves, QStringList{"burstOfClicks"});
    QVERIFY(rig.d->taps.empty());
    rig.run(2.5);  // 3.5 s in: no longer locked
    SmileMoves::respondToClick(*rig.d, Zone::nose(), 1);
    // Getting the first of the nose's three reactions shows that the ignored click did not advance
    // the cycle either.
    QCOMPARE(rig.last(), QStringLiteral("boopPop"));
}

void TestSmileReactions::entranceClicks_data()
{
    QTest::addColumn<double>("at");
    QTest::addColumn<QStringList>("moves");
    // The two rows straddle the moment from which a click can cut the entrance short.
    QTest::newRow("too early") << 1.5 << QStringList{};
    QTest::newRow("skips the entrance") << 1.7 << QStringList{"skipEntrance", "wakeStartled"};
}

void TestSmileReactions::entranceClicks()
{
    QFETCH(double, at);
    QFETCH(QStringList, moves);
    ScriptedRandom random;
    SmileBehaviour behaviour;
    QStringList seen;
    // Set before the director exists, so the list covers its whole run. Comparing the full list
    // also proves that the entrance reports no move name of its own before the click.
    behaviour.reporter = [&](const char* name) { seen << name; };
    // The loop below stops within 1e-9 of the wanted time, so rounding in the summed 1/120 s steps
    // cannot add a frame.
    SmileDirector d(false, false, random, &behaviour);
    while (d.time < at - 1e-9) d.step(1.0 / 120, {}, kAway);
    SmileMoves::respondToClick(d, Zone::nose(), 1);
    QCOMPARE(seen, moves);
    // A click that is accepted makes the face interactive at once, while one that comes too early
    // leaves it as it was.
    QCOMPARE(d.interactive, !moves.isEmpty());
}

void TestSmileReactions::eyePokesEscalateWithinSevenSeconds()
{
    MovesRig rig;
    const auto pokeRight = [&] { SmileMoves::respondToClick(*rig.d, Zone::eye(1), 1); };
    pokeRight();
    rig.run(8.0);  // the annoyance has worn off
    pokeRight();
    rig.run(2.0);
    pokeRight();
    rig.run(2.0);
    pokeRight();
    rig.run(1.0);
    pokeRight();
    // The pokes come at 0, 8, 10, 12 and 13 s. The 8 s gap resets the escalation, the next two
    // climb to angry and sulk, and after the sulk the last one starts from the bottom again.
    QCOMPARE(rig.moves, (QStringList{"pokeEye", "pokeEye", "pokeEyeAngry", "pokeEyeSulk", "pokeEye"}));
    QCOMPARE(rig.d->yaw.target, -0.3);  // the right eye turns the head the other way
}

void TestSmileReactions::tether_data()
{
    QTest::addColumn<double>("away");
    QTest::addColumn<bool>("kept");
    QTest::newRow("0.29 s away") << 0.29 << true;
    QTest::newRow("0.31 s away") << 0.31 << false;
}

void TestSmileReactions::tether()
{
    QFETCH(double, away);
    QFETCH(bool, kept);
    MovesRig rig;
    rig.pointer = kEye0;
    rig.frame();
    // The length of 5 s outlasts both rows by far, so if busyUntil is no longer ahead of time, the
    // broken tether ended the move and not its own end.
    SmileMoves::beginMove(*rig.d, "test", 5, 1);
    rig.d->tether = Zone::eye(0);
    rig.pointer = kCheek1;
    // Half a step of 1/120 s comes off the time away. The pointer is then back on the eye for one
    // frame before the tether is checked.
    rig.run(away - 0.5 / 120);
    rig.pointer = kEye0;
    rig.frame();
    QCOMPARE(rig.d->tether.has_value(), kept);
    QCOMPARE(rig.d->busyUntil > rig.d->time, kept);  // a broken tether settles the move
}

// The bands meet at distances 110 and 250, and an edge shifts by 14 against the change. Leaving
// band 2 takes more than 110 + 14 = 124, entering it from band 1 takes less than 110 - 14 = 96,
// and leaving band 1 outward takes more than 264.
void TestSmileReactions::leerBandsAndHysteresis()
{
    MovesRig rig;
    // Distance is counted leftward from x = -50, so at(100) puts the pointer at x = -150.
    const auto at = [](double dist) { return SmileVec2{-50 - dist, 155}; };
    rig.pointer = at(100);
    rig.run(0.3);
    QCOMPARE(rig.d->aware.target, 0.0);  // not before 0.35 s
    rig.run(0.1);
    QVERIFY(rig.d->wasClose);
    QCOMPARE(rig.d->leerBand, 2);  // the first choice has no hysteresis
    QVERIFY(rig.d->aware.target > 1.0 - 1e-9);

    rig.pointer = at(120);  // beyond 110 but within 124: band 2 holds
    rig.run(1.0);
    QCOMPARE(rig.d->leerBand, 2);
    rig.pointer = at(200);
    // A new band must persist before it is taken: the old one still holds after 0.44 s and has
    // given way after 0.49 s.
    rig.run(0.44);
    QCOMPARE(rig.d->leerBand, 2);  // pending
    rig.run(0.05);
    QCOMPARE(rig.d->leerBand, 1);
    rig.pointer = at(100);  // within 110 but not 96: band 1 holds
    rig.run(1.0);
    QCOMPARE(rig.d->leerBand, 1);
    rig.pointer = at(260);  // beyond 250 but within 264
    rig.run(1.0);
    QCOMPARE(rig.d->leerBand, 1);
    rig.pointer = at(300);
    rig.run(0.5);
    QCOMPARE(rig.d->leerBand, 0);

    rig.pointer = kAway;
    rig.frame();
    QVERIFY(!rig.d->wasClose);
    QCOMPARE(rig.d->aware.target, 0.0);
    // When the pointer leaves, the next fidget is put off by at least 4 s. The small margin allows
    // for rounding.
    QVERIFY(rig.d->nextFidget >= rig.d->time + 4 - 1e-9);
}

void TestSmileReactions::pointerOnAFeatureNeverLeers()
{
    MovesRig rig;
    for (const SmileVec2 p : {kEye0, kNose, kMouth}) {
        rig.pointer = p;
        // A full second is well beyond the 0.35 s after which a pointer beside the face would draw
        // a leer, so the lack of one is due to the feature below the pointer.
        rig.run(1.0);
        QCOMPARE(rig.d->aware.target, 0.0);
        QVERIFY(!rig.d->wasClose);
    }
}

void TestSmileReactions::dozesWhenStillAndWakesOnTravel()
{
    MovesRig rig;
    // Zeroed so that the 30 s of stillness are counted from here.
    rig.d->stillFor = 0;
    rig.run(29.9);
    QVERIFY(!rig.d->dozing);
    rig.run(0.2);
    QCOMPARE(rig.moves, QStringList{"doze"});
    QVERIFY(rig.d->dozing);
    // Dozing and asleep are two stages: dozing is set with the move, asleep by a later cue.
    rig.run(1.3);
    QVERIFY(rig.d->asleep);
    // Emptied so that the check below can be met only by props made from now on.
    rig.d->props.clear();
    rig.run(1.8);
    QVERIFY(!rig.d->props.empty());  // zeds while dozing
    // Small moves never wake it; 61 units of travel at 3 a frame do.
    for (int k = 0; k < 20; ++k) {
        rig.pointer.x += 3;
        rig.frame();
    }
    QVERIFY(rig.d->dozing);
    // The 20 steps before this one add up to 60 units and leave it dozing. This one makes 63 and
    // passes the limit.
    rig.pointer.x += 3;
    rig.frame();
    QCOMPARE(rig.moves, (QStringList{"doze", "wake"}));
    QVERIFY(!rig.d->asleep);
}

void TestSmileReactions::clickWakesADozingFaceStartled()
{
    MovesRig rig;
    SmileMoves::doze(*rig.d);
    // Half a second is long enough to be dozing but comes before the cue that sets asleep.
    rig.run(0.5);
    SmileMoves::respondToClick(*rig.d, Zone::nose(), 1);
    QCOMPARE(rig.last(), QStringLiteral("wakeStartled"));
    // The click that wakes the face is used up by the waking and does not count as a tap.
    QVERIFY(rig.d->taps.empty());
    // This makes 1.5 s since the doze began, by which time an undisturbed face would be asleep.
    rig.run(1.0);
    QVERIFY(!rig.d->asleep);  // the falling-asleep cue was dropped
}

void TestSmileReactions::refusedGrabs_data()
{
    QTest::addColumn<bool>("lively");
    QTest::addColumn<bool>("dozing");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("taken");
    // A grab needs all three conditions at once: motion allowed, not dozing and not locked. The
    // other rows break one each.
    QTest::newRow("taken") << true << false << false << true;
    QTest::newRow("reduced motion") << false << false << false << false;
    QTest::newRow("dozing") << true << true << false << false;
    QTest::newRow("locked") << true << false << true << false;
}

void TestSmileReactions::refusedGrabs()
{
    QFETCH(bool, lively);
    QFETCH(bool, dozing);
    QFETCH(bool, locked);
    QFETCH(bool, taken);
    MovesRig rig(lively);
    rig.d->dozing = dozing;
    if (locked) rig.d->lockedUntil = rig.d->time + 1;
    QCOMPARE(SmileMoves::grab(*rig.d), taken);
    QCOMPARE(rig.d->grabbed, taken);
    // A grab has no known end, so an accepted one keeps the face busy until infinity and a later
    // letGo has to end it. A refused one must leave busyUntil finite.
    QCOMPARE(std::isinf(rig.d->busyUntil), taken);
}

void TestSmileReactions::shakenDecidesTheLetGo_data()
{
    QTest::addColumn<double>("shaken");
    QTest::addColumn<QString>("move");
    // The limit itself still counts as calm; only a value above 2600 makes the face dizzy.
    QTest::newRow("2600 exactly") << 2600.0 << "letGo";
    QTest::newRow("above") << 2600.5 << "letGoDizzy";
}

void TestSmileReactions::shakenDecidesTheLetGo()
{
    QFETCH(double, shaken);
    QFETCH(QString, move);
    MovesRig rig;
    QVERIFY(SmileMoves::grab(*rig.d));
    SmileMoves::drag(*rig.d, {40, 10});
    // Set after the drag, so that nothing the drag adds can tip the row over the limit.
    rig.d->shaken = shaken;
    SmileMoves::letGo(*rig.d);
    QCOMPARE(rig.last(), move);
    QVERIFY(!rig.d->grabbed);
    QCOMPARE(rig.d->x.target, 0.0);
}

void TestSmileReactions::ceiling()
{
    MovesRig rig;
    rig.d->ceiling = 250;  // 72 units above the resting face's top
    QVERIFY(SmileMoves::grab(*rig.d));
    // The top of the face is y.target + 178, and going under needs it above 250, that is a
    // y.target of more than 72.
    SmileMoves::drag(*rig.d, {0, 300});
    QVERIFY(rig.d->under);
    QVERIFY(rig.d->dark);
    QCOMPARE(rig.last(), QStringLiteral("goUnder"));
    // Back by less than 30 units: still under and dark.
    double o = 300;
    while (rig.d->y.target + 178 - 250 > -29) SmileMoves::drag(*rig.d, {0, o -= 1});
    // The loop above stopped with the top at 221 or just below, 29 units short of the ceiling. The
    // next loop takes it under 220, past the 30 units at which the face comes out, so jitter near
    // the edge cannot flip it to and fro.
    QVERIFY(rig.d->under);
    while (rig.d->y.target + 178 - 250 >= -30) SmileMoves::drag(*rig.d, {0, o -= 1});
    QVERIFY(!rig.d->under);
    QVERIFY(!rig.d->dark);
    // Taken under a second time, so that letting go happens there and gives the return move
    // instead of a plain letGo.
    SmileMoves::drag(*rig.d, {0, 300});
    rig.run(0.5);
    SmileMoves::letGo(*rig.d);
    QCOMPARE(rig.last(), QStringLiteral("returnFromUnder"));
    // After 4 s the return must be complete, with the light on, the power target at 1 and the face
    // no longer busy.
    rig.run(4.0);
    QVERIFY(!rig.d->dark);
    QCOMPARE(rig.d->power.target, 1.0);
    QVERIFY(rig.d->time >= rig.d->busyUntil);
}

void TestSmileReactions::badDragInput()
{
    MovesRig rig;
    rig.d->ceiling = NAN;  // none
    QVERIFY(SmileMoves::grab(*rig.d));
    SmileMoves::drag(*rig.d, {25, -60});
    const double x = rig.d->x.target, y = rig.d->y.target;
    SmileMoves::drag(*rig.d, {-25, 60});  // odd-symmetric rubber band
    QCOMPARE(rig.d->x.target, -x);
    QCOMPARE(rig.d->y.target, -y);
    // An offset that is not finite is ignored as a whole, so the target from the last good drag
    // stays.
    SmileMoves::drag(*rig.d, {NAN, 5});
    SmileMoves::drag(*rig.d, {INFINITY, 5});
    QCOMPARE(rig.d->x.target, -x);
    // Without a ceiling even a huge drag does not lead under.
    SmileMoves::drag(*rig.d, {0, 5000});
    QVERIFY(!rig.d->under);
    // NaN or infinity would stay in a running total for good and spoil the choice of let-go move,
    // so bad offsets must not reach it.
    QVERIFY(std::isfinite(rig.d->shaken));
}

void TestSmileReactions::rubStreaks_data()
{
    QTest::addColumn<std::vector<Click>>("rubs");  // zone and gap; clicks unused
    QTest::addColumn<QStringList>("moves");
    QTest::newRow("crown three times") << std::vector<Click>{{Zone::crown(), 1, 1}, {Zone::crown(), 1, 1}, {Zone::crown(), 1, 1}}
                                       << QStringList{"rubCrown", "rubCrown", "rubCrownLong"};
    QTest::newRow("crown 2.7 s apart") << std::vector<Click>{{Zone::crown(), 1, 1}, {Zone::crown(), 1, 2.7}}
                                       << QStringList{"rubCrown", "rubCrown"};
    // The streak belongs to one eye: changing eyes restarts it, so rubEyeAgain does not come up.
    QTest::newRow("eyes swapping") << std::vector<Click>{{Zone::eye(0), 1, 1}, {Zone::eye(1), 1, 1}, {Zone::eye(0), 1, 1}}
                                   << QStringList{"rubEye", "rubEye", "rubEye"};
    // The third rub ends the streak with a sulk, so the fourth is a first rub again.
    QTest::newRow("one eye four times")
        << std::vector<Click>{{Zone::eye(0), 1, 0.5}, {Zone::eye(0), 1, 0.5}, {Zone::eye(0), 1, 0.5}, {Zone::eye(0), 1, 0.5}}
        << QStringList{"rubEye", "rubEyeAgain", "pokeEyeSulk", "rubEye"};
    QTest::newRow("cheek pleased at three")
        << std::vector<Click>{{Zone::cheek(1), 1, 1}, {Zone::cheek(1), 1, 1}, {Zone::cheek(1), 1, 1}}
        << QStringList{"rubCheek", "rubCheek", "rubCheekPleased"};
    // The sneeze at the second rub also ends the streak, which makes the third a plain rub.
    QTest::newRow("nose sneezes at two")
        << std::vector<Click>{{Zone::nose(), 1, 1}, {Zone::nose(), 1, 1}, {Zone::nose(), 1, 1}}
        << QStringList{"rubNose", "sneeze", "rubNose"};
}

void TestSmileReactions::rubStreaks()
{
    QFETCH(std::vector<Click>, rubs);
    QFETCH(QStringList, moves);
    MovesRig rig;
    for (const Click& r : rubs) {
        rig.run(r.gap);
        SmileMoves::rub(*rig.d, r.zone);
    }
    QCOMPARE(rig.moves, moves);
}

void TestSmileReactions::cancelledPressFreesTheFace()
{
    MovesRig rig;
    rig.pointer = kNose;
    SmileMoves::poke(*rig.d, Zone::nose());
    rig.run(2.0);  // a hold move of no end plays
    QVERIFY(std::isinf(rig.d->busyUntil));
    QCOMPARE(rig.d->holdLevel, 2);
    // The number of moves reported so far, so that one added by the cancel would show.
    const int before = int(rig.moves.size());
    // The hold has made busyUntil infinite and no release will follow, so the cancel must clear
    // the press and bring busyUntil back, or the face would stay busy for ever.
    SmileMoves::cancelPress(*rig.d);
    QCOMPARE(int(rig.moves.size()), before);  // no click reaction
    QVERIFY(!rig.d->heldSince);
    QVERIFY(!rig.d->pressed);
    QVERIFY(rig.d->time >= rig.d->busyUntil);
    // The invitation is no longer held off by the lost press.
    rig.pointer = kAway;
    rig.invited = true;
    rig.near = 1;
    rig.frame();
    QVERIFY(rig.d->inviting);
}

TARVIK_TEST_APPLESS_MAIN(TestSmileReactions)
#include "test_smile_reactions.moc"

/*
 * Runs a simulated face through an approaching pointer, an invitation and the show that follows,
 * then checks which moves were recorded and when. The tests set `near` and `invited` on a rig,
 * advance its clock with `run` or `frame`, and read `moves` next to the director's own state.
 * After changing an input they let at least one frame pass before they look for its effect. The
 * shuffle test also scripts the random draws, so that the order of the acts is repeatable.
 */
#include "smile_moves_rig.h"

#include <QSet>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;
using SmileFace::Zone;

class TestSmileInvitation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void beckons_data();
    void beckons();
    void waitsForAPressToEnd();
    void leavingEarlyDropsTheShow();
    void wakesADozingFaceQuietly();
    void actsNeverRepeatAcrossRefills_data();
    void actsNeverRepeatAcrossRefills();
    void playActOutsideTheRange_data();
    void playActOutsideTheRange();
    void reducedMotionShow();
};

void TestSmileInvitation::beckons_data()
{
    QTest::addColumn<double>("near");
    QTest::addColumn<int>("beckons");
    QTest::newRow("50 points away") << 0.5 << 5;
    QTest::newRow("95 points away") << 0.05 << 0;
    QTest::newRow("at 0.1 exactly") << 0.1 << 0;
}

void TestSmileInvitation::beckons()
{
    QFETCH(double, near);
    QFETCH(int, beckons);
    MovesRig rig;
    rig.near = near;
    rig.run(10.0);
    QCOMPARE(rig.count("beckon"), beckons);
    QCOMPARE(rig.d->keen.target, near);
    if (beckons) {
        QVERIFY(rig.moves.size() == beckons);  // no fidget meanwhile
        for (int k = 1; k < beckons; ++k)
            QVERIFY(qAbs(rig.movedAt[std::size_t(k)] - rig.movedAt[std::size_t(k - 1)] - 2.05) < 0.01);
        // Stepping from an emptied list stops on the very frame of the next beckon, so the gaze
        // target is read before later frames can change it.
        rig.moves.clear();
        while (rig.moves.isEmpty()) rig.frame();
        QCOMPARE(rig.d->lookY.target, 12.0);
    }
}

void TestSmileInvitation::waitsForAPressToEnd()
{
    MovesRig rig;
    rig.pointer = kNose;
    SmileMoves::poke(*rig.d, Zone::nose());
    rig.invited = true;
    rig.near = 1;
    // The nose is still pressed during these 0.2 s, so the invitation has to wait. The release
    // below removes the obstacle, and the frame after it starts the show.
    rig.run(0.2);
    QVERIFY(!rig.d->inviting);
    rig.d->release(Zone::nose(), 1);
    rig.frame();
    QVERIFY(rig.d->inviting);
    QCOMPARE(rig.last(), QStringLiteral("invite"));
    // Keenness falls to 0 once the show runs, although `near` is still 1.
    QCOMPARE(rig.d->keen.target, 0.0);
}

void TestSmileInvitation::leavingEarlyDropsTheShow()
{
    MovesRig rig;
    rig.invited = true;
    rig.near = 1;
    rig.run(0.5);
    rig.invited = false;
    rig.near = 0;
    rig.frame();
    QVERIFY(!rig.d->inviting);
    // Two more seconds give a leftover step of the show time to appear; the list must still end
    // with `endInvitation`.
    rig.run(2.0);
    QCOMPARE(rig.moves, (QStringList{"beckon", "invite", "endInvitation"}));
    QVERIFY(rig.d->time >= rig.d->busyUntil);
}

void TestSmileInvitation::wakesADozingFaceQuietly()
{
    MovesRig rig;
    SmileMoves::doze(*rig.d);
    rig.run(2.0);
    rig.invited = true;
    rig.near = 1;
    rig.frame();
    QVERIFY(!rig.d->dozing && !rig.d->asleep);
    // Woken from a doze, the face goes straight to `invite`, without the `beckon` that precedes it
    // when awake.
    QCOMPARE(rig.moves, (QStringList{"doze", "invite"}));
}

void TestSmileInvitation::actsNeverRepeatAcrossRefills_data()
{
    QTest::addColumn<QList<int>>("draws");  // the shuffle's draws; the last repeats
    QTest::newRow("always 0") << QList<int>{0};
    QTest::newRow("always the top") << QList<int>{99};
    // The second bag would start with the act that ended the first.
    QTest::newRow("refill ends on the act just played")
        << QList<int>{99, 99, 99, 99, 99, 99, 99, 99, 0, 99, 99, 99, 99, 99, 99, 99, 0, 99};
}

void TestSmileInvitation::actsNeverRepeatAcrossRefills()
{
    QFETCH(QList<int>, draws);
    MovesRig rig;
    rig.random.ints = std::deque<int>(draws.begin(), draws.end());
    // Padding with the last draw keeps later refills on a known value for the whole 40 s.
    rig.random.ints.insert(rig.random.ints.end(), 200, draws.last());
    rig.invited = true;
    rig.near = 1;
    rig.run(40.0);
    QStringList acts;
    for (const QString& m : rig.moves) {
        if (m.startsWith("act")) acts << m;
    }
    // Act 10 opens the second bag and act 19 the third, so the neighbour check below crosses two
    // refills.
    QVERIFY(acts.size() > 18);  // more than two bags
    for (int k = 1; k < acts.size(); ++k) QVERIFY2(acts[k] != acts[k - 1], qPrintable(acts.join(' ')));
    QCOMPARE(int(QSet<QString>(acts.begin(), acts.begin() + 9).size()), 9);  // a bag holds each act once
}

void TestSmileInvitation::playActOutsideTheRange_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("duration");
    QTest::addColumn<QString>("act");
    QTest::newRow("0") << 0 << 1.3 << "actHops";
    QTest::newRow("7") << 7 << 1.2 << "actFlip";
    // Act 8 is also the fallback: 9 and -1 play it for the same 1.55 s.
    QTest::newRow("8") << 8 << 1.55 << "actFireworks";
    QTest::newRow("9") << 9 << 1.55 << "actFireworks";
    QTest::newRow("-1") << -1 << 1.55 << "actFireworks";
}

void TestSmileInvitation::playActOutsideTheRange()
{
    QFETCH(int, n);
    QFETCH(double, duration);
    QFETCH(QString, act);
    MovesRig rig;
    QCOMPARE(SmileMoves::playAct(*rig.d, n), duration);
    QCOMPARE(rig.moves, QStringList{act});
}

void TestSmileInvitation::reducedMotionShow()
{
    MovesRig rig(false);
    rig.invited = true;
    rig.near = 1;
    rig.run(0.96);
    // Counted just before step 1, so the growth checked below comes from the 1.6 s that follow.
    const std::size_t before = rig.d->props.size();
    rig.run(1.6);  // step 1: a plus pair
    QVERIFY(rig.d->props.size() >= before + 2);
    rig.run(6.0);
    QCOMPARE(rig.moves, (QStringList{"beckon", "invite"}));  // never an act
    QVERIFY(rig.d->inviting);
}

TARVIK_TEST_APPLESS_MAIN(TestSmileInvitation)
#include "test_smile_invitation.moc"

/*
 * Feeds swipe and pull deltas into the gesture state of a notch view model and checks what comes
 * out: the offset, the flag for having passed the mark, the haptic ticks and the change signals.
 * Deltas add up in the gesture state until the matching end call sets it back to zero. The tables
 * pair a list of deltas with the state expected after the last one. Tests build their own
 * fixtures, so no swipe carries over from one to the next.
 */
#include "notch_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

class TestTabSwipe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void swipe_data();
    void swipe();
    void endClearsTheLock();
    void introPull_data();
    void introPull();
};

void TestTabSwipe::swipe_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<double>>("deltas");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("past");
    QTest::addColumn<int>("haptics");

    // The mark is reached when offset times direction is at least 84: -84 with direction -1
    // counts, -200 with direction 1 does not.
    QTest::newRow("Nook page, 83 pt: short of the mark") << -1 << QList<double>{-83} << -83.0 << false << 0;
    QTest::newRow("Nook page, 84 pt: on the mark") << -1 << QList<double>{-84} << -84.0 << true << 1;
    QTest::newRow("Nook page, 85 pt in steps: one tick") << -1 << QList<double>{-83, -1, -1} << -85.0 << true << 1;
    // A tick marks a change of the flag either way: -84 turns it on, then +1 gives -83 and turns
    // it off, hence 2.
    QTest::newRow("Nook page, back to 83 pt: ticks again") << -1 << QList<double>{-84, 1} << -83.0 << false << 2;
    QTest::newRow("Tray page, the other way never passes") << 1 << QList<double>{-200} << -200.0 << false << 0;
    QTest::newRow("Tray page, 84 pt its way") << 1 << QList<double>{84} << 84.0 << true << 1;
    // The offset is clamped to 480 on both sides: 300 + 300 stops at 480, and the 50 after it is
    // lost.
    QTest::newRow("held at the limit, then nothing more")
        << 1 << QList<double>{300, 300, 50} << 480.0 << true << 1;
    QTest::newRow("held at the negative limit") << -1 << QList<double>{-500, -20} << -480.0 << true << 1;
}

void TestTabSwipe::swipe()
{
    QFETCH(int, direction);
    QFETCH(QList<double>, deltas);
    QFETCH(double, offset);
    QFETCH(bool, past);
    QFETCH(int, haptics);

    for (bool hapticsOff : {false, true}) {
        NotchFixture f;
        f.setDisableHaptics(hapticsOff);
        QSignalSpy changes(f.model.get(), &NotchViewModel::tabSwipeChanged);
        for (double d : deltas)
            f.model->gestures().feedTabSwipe(d, direction);
        QCOMPARE(f.model->tabSwipe(), offset);
        QCOMPARE(f.model->gestures().tabSwipePast(), past);
        QCOMPARE(f.services.haptics.count, hapticsOff ? 0 : haptics);
        // At the limit a further delta changes nothing at all.
        const int notices = int(changes.count());
        // Pushes on in the direction already held. Rows short of the limit take this delta too,
        // but nothing is compared for them.
        f.model->gestures().feedTabSwipe(offset > 0 ? 10.0 : -10.0, direction);
        if (std::abs(offset) == NotchGestureState::kTabSwipeLimit) {
            QCOMPARE(changes.count(), notices);
            QCOMPARE(f.services.haptics.count, hapticsOff ? 0 : haptics);
        }
    }
}

void TestTabSwipe::endClearsTheLock()
{
    NotchFixture f;
    f.model->gestures().lockTabSwipeAxis(NotchGestureState::TabSwipeAxis::horizontal);
    // -100 with direction -1 passes the mark, so offset, flag and axis all have something to
    // clear.
    f.model->gestures().feedTabSwipe(-100.0, -1);
    f.model->animate(glassSpringAnimation, [&] { f.model->gestures().endTabSwipe(); });
    QCOMPARE(f.model->tabSwipe(), 0.0);
    QVERIFY(!f.model->gestures().tabSwipeAxis());
    QVERIFY(!f.model->gestures().tabSwipePast());
    // It springs back in the caller's animation, not one of its own.
    QCOMPARE(f.model->gestureAnimation(), std::optional<Spring>(glassSpringAnimation));

    // The spy starts with the offset already at 0. A swipe that was locked but never moved has no
    // offset to reset, so ending it must drop the lock without a signal.
    QSignalSpy changes(f.model.get(), &NotchViewModel::tabSwipeChanged);
    f.model->gestures().lockTabSwipeAxis(NotchGestureState::TabSwipeAxis::vertical);
    f.model->gestures().endTabSwipe();
    QVERIFY(!f.model->gestures().tabSwipeAxis());
    QVERIFY(!f.model->gestures().tabSwipePast());
    QCOMPARE(changes.count(), 0);
}

void TestTabSwipe::introPull_data()
{
    QTest::addColumn<QList<double>>("deltas");
    QTest::addColumn<double>("pull");

    // A delta counts as 1/300 of pull, held to -0.25..0.35: 150 / 300 = 0.5 becomes 0.35.
    QTest::newRow("150 pt down: held at 0.35") << QList<double>{150} << 0.35;
    QTest::newRow("150 pt up: held at -0.25") << QList<double>{-150} << -0.25;
    QTest::newRow("down and part of the way back") << QList<double>{60, -30} << 0.1;
    // The running value is clamped, not the sum: 200 is held at 0.35, then -30 / 300 takes it to
    // 0.25. Clamping only the sum, 170 / 300, would leave 0.35.
    QTest::newRow("held, then back from the limit") << QList<double>{200, -30} << 0.25;
}

void TestTabSwipe::introPull()
{
    QFETCH(QList<double>, deltas);
    QFETCH(double, pull);

    NotchFixture f;
    // Set to nonzero first, so the last check proves that endIntroPull() resets this value as
    // well.
    f.model->gestures().setScrubLateral(12.0);
    for (double d : deltas)
        f.model->gestures().feedIntroPull(d);
    // QCOMPARE judges doubles by relative difference. Adding 1 to both sides makes that close to
    // an absolute tolerance of 1e-12.
    QCOMPARE(f.model->gestures().introPullRaw() + 1.0, pull + 1.0);
    QCOMPARE(f.model->scrubOvershoot() + 1.0, pull + 1.0);

    f.model->gestures().endIntroPull();
    QCOMPARE(f.model->gestures().introPullRaw(), 0.0);
    QCOMPARE(f.model->scrubOvershoot(), 0.0);
    QCOMPARE(f.model->scrubLateral(), 0.0);
}

TARVIK_TEST_MAIN(TestTabSwipe)
#include "test_tab_swipe.moc"

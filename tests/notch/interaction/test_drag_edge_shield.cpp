/*
 * Runs DragEdgeShield on a hand-driven clock with a fake pointer, a recording barrier and a button
 * state the test can change. Arming raises the barrier along the floor of a band and starts a
 * watchdog. Once the watchdog finds no button held it disarms the shield, and after a further
 * delay the barrier is lowered and released is emitted. Time passes only through the clock's
 * advance(), so a test changes the buttons or pointer first and then steps the clock.
 */
#include "notch_fixture.h"

#include "fake_scheduler.h"
#include "notch/interaction/drag_edge_shield.h"
#include "platform/pointer_barrier.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Records each barrier raised and lowered; `works` false makes every raise fail.
class FakeBarrier final : public PointerBarrier {
public:
    bool raise(double minX, double maxX, double y) override
    {
        // Recorded before the outcome is known, so raises counts attempts, including failed ones.
        raises.append({minX, maxX, y});
        standing = works;
        return works;
    }
    void lower() override
    {
        ++lowers;
        standing = false;
    }
    // Has the field order of raise()'s arguments; the defaulted equality lets whole lists of
    // raises be compared.
    struct Line {
        double minX, maxX, y;
        bool operator==(const Line&) const = default;
    };
    bool works = true;
    bool standing = false;
    QList<Line> raises;
    int lowers = 0;
};

// The shield is declared last because it is built from the clock, the pointer and the barrier, and
// so is destroyed before them. Its button function captures this, so a Shield must not be copied
// or moved.
struct Shield {
    FakeScheduler clock;
    FakePointer pointer;
    FakeBarrier barrier;
    Qt::MouseButtons buttons = Qt::LeftButton;
    DragEdgeShield shield{clock, pointer, &barrier, [this] { return buttons; }};
};

} // namespace

class TestDragEdgeShield : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void band_data();
    void band();
    void armingTwiceMovesTheBandWithOneWatchdog();
    void releaseEndsWithinWatchdogAndDelay();
    void armingDuringTheDelayKeepsTheBarrier();
    void failedBarrierStaysSilent();
    void pointerOutsideWhileNotArmed();
};

// Both side ends belong to the band, the floor does not, and the top edge reaches one unit higher
// than given. The extra depth lowers the floor: with 2.0 it lies at 32, so y 30 is inside.
void TestDragEdgeShield::band_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<double>("extraDepth");
    QTest::addColumn<bool>("inside");
    // Band: x 100...300, top 0, floor 30.
    QTest::newRow("one above the top edge") << QPointF(200, -1) << 0.0 << true;
    QTest::newRow("one and a half above") << QPointF(200, -1.5) << 0.0 << false;
    QTest::newRow("just above the floor") << QPointF(200, 29.9) << 0.0 << true;
    QTest::newRow("on the floor") << QPointF(200, 30) << 0.0 << false;
    QTest::newRow("on the floor, lowered") << QPointF(200, 30) << 2.0 << true;
    QTest::newRow("left end") << QPointF(100, 10) << 0.0 << true;
    QTest::newRow("left of it") << QPointF(99.9, 10) << 0.0 << false;
    QTest::newRow("right end") << QPointF(300, 10) << 0.0 << true;
    QTest::newRow("right of it") << QPointF(300.1, 10) << 0.0 << false;
}

void TestDragEdgeShield::band()
{
    QFETCH(QPointF, point);
    QFETCH(double, extraDepth);
    QFETCH(bool, inside);
    Shield s;
    s.shield.arm(300, 100, 0, 30); // a reversed range is put in order
    s.pointer.at = point;
    QCOMPARE(s.shield.pointerInZone(extraDepth), inside);
    // The arguments 300 and 100 arrive swapped, and the barrier stands at the floor, y 30, not at
    // the top.
    QCOMPARE(s.barrier.raises, (QList<FakeBarrier::Line>{{100, 300, 30}}));
}

void TestDragEdgeShield::armingTwiceMovesTheBandWithOneWatchdog()
{
    Shield s;
    s.shield.arm(100, 300, 0, 30);
    s.shield.arm(100, 300, 0, 30); // equal: no new barrier
    s.shield.arm(400, 600, 0, 36);
    QCOMPARE(s.barrier.raises, (QList<FakeBarrier::Line>{{100, 300, 30}, {400, 600, 36}}));
    // Three calls to arm() leave one timer, so arming again does not stack watchdogs.
    QCOMPARE(s.clock.pendingCount(), std::size_t(1));
    s.pointer.at = {500, 10};
    QVERIFY(s.shield.pointerInZone(0));
    // This point lay in the first band; the second has replaced it, not extended it.
    s.pointer.at = {200, 10};
    QVERIFY(!s.shield.pointerInZone(0));
}

void TestDragEdgeShield::releaseEndsWithinWatchdogAndDelay()
{
    Shield s;
    QSignalSpy released(&s.shield, &DragEdgeShield::released);
    s.shield.arm(100, 300, 0, 30);
    s.clock.advance(1.0); // held: the watchdog keeps it armed
    QVERIFY(s.shield.isEnabled());
    QVERIFY(s.barrier.standing);

    s.buttons = Qt::NoButton;
    // The buttons are looked at only when the watchdog ticks, so a release may go unseen for up to
    // one interval.
    s.clock.advance(DragEdgeShield::kWatchdogInterval);
    QVERIFY(!s.shield.isEnabled());
    QVERIFY(!s.shield.isWatchdogRunning());
    QVERIFY(s.barrier.standing); // the release is still held
    // The two steps bracket the delay: a hundredth short of it the barrier must stand, at its end
    // it must be down.
    s.clock.advance(DragEdgeShield::kDisarmDelay - 0.01);
    QVERIFY(s.barrier.standing);
    s.clock.advance(0.01);
    QVERIFY(!s.barrier.standing);
    QVERIFY(!s.shield.band());
    QCOMPARE(released.count(), 1);
    QCOMPARE(s.clock.pendingCount(), std::size_t(0)); // nothing runs at rest
}

void TestDragEdgeShield::armingDuringTheDelayKeepsTheBarrier()
{
    Shield s;
    s.shield.arm(100, 300, 0, 30);
    s.shield.disarm();
    // This must stay shorter than kDisarmDelay, or the barrier would come down before the second
    // arm() and lowers would be 1.
    s.clock.advance(0.2);
    s.shield.arm(100, 300, 0, 30);
    // Gives the lowering queued by disarm() time to strike; lowers staying at 0 shows that the
    // second arm() called it off.
    s.clock.advance(1.0);
    QVERIFY(s.shield.isEnabled());
    QVERIFY(s.shield.isWatchdogRunning());
    QCOMPARE(s.barrier.raises.size(), 1);
    QCOMPARE(s.barrier.lowers, 0);
    QVERIFY(s.barrier.standing);
}

void TestDragEdgeShield::failedBarrierStaysSilent()
{
    Shield s;
    s.barrier.works = false;
    // The pointer lies within the band, so the false answer below comes from the failed barrier
    // and not from the position.
    s.pointer.at = {200, 10};
    s.shield.arm(100, 300, 0, 30);
    QVERIFY(!s.shield.isEnabled());
    QVERIFY(s.shield.band()); // kept, holding nothing
    QVERIFY(!s.shield.pointerInZone(0));
    QCOMPARE(s.clock.pendingCount(), std::size_t(0));
    s.shield.disarm();
    // Nothing was raised, so disarm() must not lower anything either.
    QCOMPARE(s.barrier.lowers, 0);

    // A shield without a barrier at all behaves the same.
    FakeScheduler clock;
    FakePointer pointer;
    DragEdgeShield bare(clock, pointer, nullptr, {});
    bare.arm(100, 300, 0, 30);
    QVERIFY(!bare.isEnabled());
    bare.disarm();
    // Lets a timer left behind by arm() or disarm() run, if there were one.
    clock.advance(1.0);
}

void TestDragEdgeShield::pointerOutsideWhileNotArmed()
{
    Shield s;
    s.pointer.at = {200, 10};
    QVERIFY(!s.shield.pointerInZone(0));
    QCOMPARE(s.pointer.asked, 0); // no round trip to learn it
}

TARVIK_TEST_GUILESS_MAIN(TestDragEdgeShield)
#include "test_drag_edge_shield.moc"

/*
 * Tests HoverShield, which is active while at least one owner is engaged and holds a region for
 * each owner that sets one. Owners are plain QObjects that serve only as identities. A watchdog
 * looks at the pointer and releases all owners once it lies outside the regions. It looks again at
 * intervals, unless the monitor reports every move; then it rests until a move or a region change.
 * The fixture supplies the clock, the pointer position and the moves.
 */
#include "notch_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// One owner engaging (+n) or releasing (-n).
using Moves = QList<int>;

QPainterPath rect(const QRectF& r)
{
    QPainterPath p;
    p.addRect(r);
    return p;
}

} // namespace


class TestHoverShield : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void owners_data();
    void owners();
    void watchdog_data();
    void watchdog();
    void watchdogRestsWithThePointer_data();
    void watchdogRestsWithThePointer();
    void regions();
};

void TestHoverShield::owners_data()
{
    // The sign of a move engages or releases, its size picks the owner. The second column lists
    // the state after each move, the third counts the activeChanged signals.
    QTest::addColumn<Moves>("moves");
    QTest::addColumn<QList<bool>>("active");
    QTest::addColumn<int>("switches");

    // After 1, 2, -1 the second owner still holds the shield; only -2 drops it. It switches on
    // once and off once, hence 2.
    QTest::newRow("two owners in turn") << Moves{1, 2, -1, -2} << QList<bool>{true, true, true, false} << 2;
    // Engagements are not counted per owner, so one release undoes two.
    QTest::newRow("the same owner twice") << Moves{1, 1, -1} << QList<bool>{true, true, false} << 2;
    QTest::newRow("releasing an owner that never engaged") << Moves{1, -2} << QList<bool>{true, true} << 1;
    QTest::newRow("release without any owner") << Moves{-1} << QList<bool>{false} << 0;
}

void TestHoverShield::owners()
{
    QFETCH(Moves, moves);
    QFETCH(QList<bool>, active);
    QFETCH(int, switches);

    NotchFixture f;
    QObject a, b;
    QSignalSpy changes(f.shield.get(), &HoverShield::activeChanged);
    QList<bool> seen;
    for (int m : moves) {
        f.shield->setEngaged(m > 0, std::abs(m) == 1 ? &a : &b);
        seen.append(f.shield->isActive());
    }
    QCOMPARE(seen, active);
    QCOMPARE(changes.count(), switches);
}

void TestHoverShield::watchdog_data()
{
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<bool>("screens");
    QTest::addColumn<bool>("stillActive");

    QTest::newRow("pointer inside a region") << NotchFixture::kNotchRect.center() << true << true;
    QTest::newRow("pointer outside every region") << QPointF(100.0, 600.0) << true << false;
    // With no screens listed, a pointer outside the regions is no reason to release, so the shield
    // stays up.
    QTest::newRow("no screens listed") << QPointF(100.0, 600.0) << false << true;
}

void TestHoverShield::watchdog()
{
    QFETCH(QPointF, pointer);
    QFETCH(bool, screens);
    QFETCH(bool, stillActive);

    NotchFixture f;
    QObject a, b;
    f.shield->setRegion(&a, rect(f.kNotchRect));
    f.shield->setEngaged(true, &a);
    // This owner has no region of its own, yet it is released together with the first.
    f.shield->setEngaged(true, &b);
    if (!screens)
        f.services.screens.list.clear();
    f.pointer.at = pointer;

    // The two steps end just before and just after the first look of the watchdog.
    f.advance(HoverShield::kWatchdogInterval - 0.01);
    QVERIFY(f.shield->isActive());
    f.advance(0.02);
    QCOMPARE(f.shield->isActive(), stillActive);
    QCOMPARE(f.shield->ownerCount(), stillActive ? 2 : 0);
    QCOMPARE(f.pending(), std::size_t(stillActive ? 1 : 0)); // the watchdog runs only while active

    // An owner engaging later starts it anew.
    f.shield->setEngaged(true, &a);
    QVERIFY(f.shield->isActive());
}

enum class Wake { MoveInside, MoveOutside, RegionDrawnIn };
// Lets QTest carry the enum in a data column. The macro has to stand in the global namespace,
// outside the unnamed one above.
Q_DECLARE_METATYPE(Wake)

void TestHoverShield::watchdogRestsWithThePointer_data()
{
    QTest::addColumn<Wake>("wake");
    QTest::addColumn<bool>("stillActive");

    QTest::newRow("a move inside") << Wake::MoveInside << true;
    QTest::newRow("a move out") << Wake::MoveOutside << false;
    QTest::newRow("the region drawn in under a resting pointer") << Wake::RegionDrawnIn << false;
}

// Told of every move, the watchdog looks once and then sleeps, asking the display nothing,
// until a move or a region change could have left the pointer outside.
void TestHoverShield::watchdogRestsWithThePointer()
{
    QFETCH(Wake, wake);
    QFETCH(bool, stillActive);

    NotchFixture f;
    // Selects the resting mode. Without it, as in the test above, a timer stays pending as long as
    // the shield is active.
    f.monitor.reportsAll = true;
    QObject a;
    f.shield->setRegion(&a, rect(f.kNotchRect));
    f.pointer.at = f.kNotchRect.center();
    f.shield->setEngaged(true, &a);
    QVERIFY(f.monitor.motion);
    f.advance(HoverShield::kWatchdogInterval);
    QVERIFY(f.shield->isActive());
    // The number of position reads after the first look. It must not grow during the ten seconds
    // below, and the wake-up may add exactly one.
    const int asked = f.pointer.asked;
    QVERIFY(asked > 0);
    f.advance(10.0);
    QCOMPARE(f.pointer.asked, asked);
    QVERIFY(!f.shield->isWatchdogArmed());

    switch (wake) {
    case Wake::MoveInside:
        f.pointer.at += QPointF(3.0, 2.0);
        f.monitor.move(f.pointer.at.toPoint());
        break;
    case Wake::MoveOutside:
        f.pointer.at = {100.0, 600.0};
        f.monitor.move(f.pointer.at.toPoint());
        break;
    case Wake::RegionDrawnIn:
        // The region loses 150 on the right and 20 at the bottom, which leaves the resting pointer
        // outside without any move being reported.
        f.shield->setRegion(&a, rect(f.kNotchRect.adjusted(0.0, 0.0, -150.0, -20.0)));
        break;
    }
    f.advance(HoverShield::kWatchdogInterval);
    QCOMPARE(f.shield->isActive(), stillActive);
    QCOMPARE(f.pointer.asked, asked + 1);
    QVERIFY(!f.shield->isWatchdogArmed());
    // Moves are followed only while the shield is up.
    QCOMPARE(f.monitor.motion, stillActive);
}

void TestHoverShield::regions()
{
    NotchFixture f;
    QObject a, b;
    QSignalSpy regionChanges(f.shield.get(), &HoverShield::activeRegionChanged);

    // Overlapping parts drawn the opposite way round still add up.
    QPainterPath open = rect({0.0, 0.0, 100.0, 100.0});
    QPainterPath turned;
    // These points run counterclockwise on screen, while addRect() runs clockwise. Where the two
    // overlap, x 80 to 100, plain winding would give 1 - 1 = 0 and leave a hole, and odd-even
    // filling would too.
    turned.moveTo(130.0, 20.0);
    turned.lineTo(80.0, 20.0);
    turned.lineTo(80.0, 80.0);
    turned.lineTo(130.0, 80.0);
    turned.closeSubpath();
    open.addPath(turned);
    f.shield->setRegion(&a, open);
    f.shield->setRegion(&b, rect({500.0, 0.0, 50.0, 20.0}));
    // x 90 lies in the overlap, 120 only in the turned part, 520 in the other owner's region and
    // 300 in none.
    QVERIFY(f.shield->regionsContain({90.0, 50.0}));
    QVERIFY(f.shield->regionsContain({120.0, 50.0}));
    QVERIFY(f.shield->regionsContain({520.0, 10.0}));
    QVERIFY(!f.shield->regionsContain({300.0, 50.0}));

    // Only an active shield hands its regions to the panels.
    QVERIFY(f.shield->activeRegion().isEmpty());
    QCOMPARE(regionChanges.count(), 0);
    f.shield->setEngaged(true, &a);
    QCOMPARE(regionChanges.count(), 1);
    // The second owner never engaged, yet its region is included: one engaged owner activates all
    // regions.
    const QPolygonF both = f.shield->activeRegion();
    QVERIFY(both.containsPoint({90.0, 50.0}, Qt::WindingFill));
    QVERIFY(both.containsPoint({520.0, 10.0}, Qt::WindingFill));

    f.shield->setRegion(&b, rect({500.0, 0.0, 50.0, 20.0})); // the same region again
    QCOMPARE(regionChanges.count(), 1);
    // An empty path removes the owner's region, and the active region loses it at once.
    f.shield->setRegion(&b, {});
    QVERIFY(!f.shield->hasRegion(&b));
    QVERIFY(!f.shield->activeRegion().containsPoint({520.0, 10.0}, Qt::WindingFill));

    // An owner going away takes its engagement and its region with it.
    f.shield->removeOwner(&a);
    // The first owner was the only one engaged, so removing it also ends the active state.
    QVERIFY(!f.shield->isActive());
    QVERIFY(!f.shield->hasRegion(&a));
    QVERIFY(f.shield->activeRegion().isEmpty());
}

TARVIK_TEST_GUILESS_MAIN(TestHoverShield)
#include "test_hover_shield.moc"

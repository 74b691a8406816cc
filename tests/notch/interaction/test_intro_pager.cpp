/*
 * Tests IntroPager, which moves through a deck of pages by go() or by a swipe, on a hand-driven
 * clock. A swipe needs its steps in order: set the axis, beginSwipe() with the direction, drag()
 * with distances that add up, then endSwipe(), which commits or returns. Between two deck pages a
 * pair describes the running transition; it is cleared by a settle once the spring has come to
 * rest. A token marks the current pair, so that a settle left from an older one does nothing.
 */
#include "notch/interaction/intro_pager.h"

#include "fake_scheduler.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {

using Phase = IntroPhase;
const Motion kSpring = Motion::of(Spring{0.6, 0.6});

// The pager gets the clock's address and a callback that captures this, so a Rig must not be
// copied or moved. The pager comes last, since it is built from the clock.
struct Rig {
    FakeScheduler clock;
    int haptics = 0;
    IntroPager pager{&clock, [this] { ++haptics; }};

    // Moves the pager onto `phase` with no transition left behind.
    void rest(const Phase& phase)
    {
        // reset() returns to hello. Every other page is reached by way of look, and runPending()
        // carries out the page change that go() only queues.
        pager.reset();
        if (!(phase == Phase::hello())) {
            pager.go(Phase::look(), std::nullopt);
            clock.runPending();
        }
        if (!(phase == Phase::look()) && !(phase == Phase::hello())) {
            pager.go(phase, std::nullopt);
            // Long enough for the settle of the pair made by leaving look, so no pair or timer
            // reaches the test itself.
            clock.advance(5);
        }
    }

    void swipe(double dx, double velocity)
    {
        // The axis must be set first, because endSwipe() without a horizontal one commits nothing.
        // A negative distance means forward.
        pager.axis = IntroPager::Axis::horizontal;
        pager.beginSwipe(dx < 0 ? -1 : 1);
        pager.drag(dx);
        pager.endSwipe(kSpring, velocity);
    }
};

} // namespace

class TestIntroPager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commitRule_data();
    void commitRule();
    void goSetsThePairAtOnceAndThePageOneTurnLater_data();
    void goSetsThePairAtOnceAndThePageOneTurnLater();
    void goingToTheCurrentPageChangesNothing();
    void aStaleSettleLeavesTheNewerPair();
    void resetMidTransition();
    void dragIsBoundedAndItsRubberBandStaysBelowTwelve();
    void hapticTicksOnEachCrossing();
    void aVerticalGestureChangesNothing();
    void badInput();
    void shownProgressSpringsToTheCommittedPage();
    void deckFollowsTheSteps();
};

// A swipe commits from a distance of 84 at any speed, or from 24 if the velocity reaches 650 in
// the same direction. So 83 at 649 stays and 83 at 650 commits, while 23 stays even at 5000.
void TestIntroPager::commitRule_data()
{
    QTest::addColumn<Phase>("start");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<Phase>("end");

    const Phase p0 = Phase::permission(0), p1 = Phase::permission(1);
    QTest::newRow("84 forward commits") << p0 << -84.0 << 0.0 << p1;
    QTest::newRow("83 forward slow stays") << p0 << -83.0 << -649.0 << p0;
    QTest::newRow("83 forward fast commits") << p0 << -83.0 << -650.0 << p1;
    QTest::newRow("24 forward fast commits") << p0 << -24.0 << -650.0 << p1;
    QTest::newRow("23 never commits") << p0 << -23.0 << -5000.0 << p0;
    QTest::newRow("velocity against the swipe never helps") << p0 << -83.0 << 5000.0 << p0;
    QTest::newRow("84 backward commits") << p1 << 84.0 << 0.0 << p0;
    // Done is the last page of the deck, so there is nothing ahead to commit to.
    QTest::newRow("forward on done stays") << Phase::done() << -300.0 << -2000.0 << Phase::done();
    QTest::newRow("back on look returns to hello") << Phase::look() << 84.0 << 0.0 << Phase::hello();
    QTest::newRow("back on look, fast from 24") << Phase::look() << 24.0 << 650.0 << Phase::hello();
    QTest::newRow("back on look, 83 slow stays") << Phase::look() << 83.0 << 0.0 << Phase::look();
    QTest::newRow("a swipe on hello changes nothing") << Phase::hello() << -300.0 << -2000.0 << Phase::hello();
    QTest::newRow("a swipe on the tutorial changes nothing") << Phase::tutorial() << 300.0 << 2000.0
                                                             << Phase::tutorial();
}

void TestIntroPager::commitRule()
{
    QFETCH(Phase, start);
    QFETCH(double, dx);
    QFETCH(double, velocity);
    QFETCH(Phase, end);

    Rig rig;
    // rest() would go to the tutorial from look, but here it is entered from done, so that step is
    // made by hand.
    if (start == Phase::tutorial()) {
        rig.rest(Phase::done());
        rig.pager.go(Phase::tutorial(), std::nullopt);
        rig.clock.runPending();
    } else {
        rig.rest(start);
    }
    QVERIFY(rig.pager.phase() == start);
    rig.swipe(dx, velocity);
    // Outlasts the settle, after which the pair, the swipe distance and the axis must all be
    // cleared, whether the swipe committed or not.
    rig.clock.advance(5);
    QVERIFY(rig.pager.phase() == end);
    QVERIFY(!rig.pager.pair());
    QCOMPARE(rig.pager.swipe(), 0.0);
    QVERIFY(!rig.pager.axis);
    // The way back to the welcome page shows it in its repeat form.
    QCOMPARE(rig.pager.backward(), end == Phase::hello() && start == Phase::look());
}

// Hello and the tutorial lie outside the swiped deck, so going to them or from them makes no pair.
// Look and the first step are neighbours within it and do.
void TestIntroPager::goSetsThePairAtOnceAndThePageOneTurnLater_data()
{
    QTest::addColumn<Phase>("from");
    QTest::addColumn<Phase>("to");
    QTest::addColumn<bool>("pair");
    QTest::addColumn<bool>("backward");

    QTest::newRow("hello to look") << Phase::hello() << Phase::look() << false << false;
    QTest::newRow("look to hello") << Phase::look() << Phase::hello() << false << true;
    QTest::newRow("done to tutorial") << Phase::done() << Phase::tutorial() << false << false;
    QTest::newRow("look to the first step") << Phase::look() << Phase::permission(0) << true << false;
}

void TestIntroPager::goSetsThePairAtOnceAndThePageOneTurnLater()
{
    QFETCH(Phase, from);
    QFETCH(Phase, to);
    QFETCH(bool, pair);
    QFETCH(bool, backward);

    Rig rig;
    rig.rest(from);
    const quint64 token = rig.pager.token();
    rig.pager.go(to, kSpring);
    QCOMPARE(rig.pager.pair().has_value(), pair);
    QCOMPARE(rig.pager.backward(), backward);
    // go() only queues the page change; until the next turn the old page stands with its
    // transition at 0.
    QVERIFY(rig.pager.phase() == from);
    QCOMPARE(rig.pager.shownProgress(), 0.0);
    // A new token is taken exactly when a pair is made.
    QCOMPARE(rig.pager.token() != token, pair);

    rig.clock.runNext();
    QVERIFY(rig.pager.phase() == to);
    if (!pair)
        return;
    QCOMPARE(rig.pager.progress(), 1.0);
    // The pair stays until the transition's spring has come to rest.
    rig.clock.advance(IntroPager::kSettleSpring.settlingDuration() - 0.01);
    QVERIFY(rig.pager.pair());
    QVERIFY(rig.pager.shownProgress() > 0.99);
    // This step crosses the end of the settling time, and the progress returns to 0 together with
    // the pair.
    rig.clock.advance(0.02);
    QVERIFY(!rig.pager.pair());
    QCOMPARE(rig.pager.progress(), 0.0);
}

void TestIntroPager::goingToTheCurrentPageChangesNothing()
{
    Rig rig;
    rig.rest(Phase::permission(2));
    const quint64 token = rig.pager.token();
    QSignalSpy spy(&rig.pager, &IntroPager::phaseChanged);
    rig.pager.go(Phase::permission(2), kSpring);
    rig.clock.advance(5);
    QCOMPARE(rig.pager.token(), token);
    QCOMPARE(spy.count(), 0);
    // Not even a page change is queued.
    QCOMPARE(rig.clock.pendingCount(), std::size_t(0));
}

void TestIntroPager::aStaleSettleLeavesTheNewerPair()
{
    Rig rig;
    rig.rest(Phase::permission(0));
    rig.swipe(-100, 0); // commits to permission(1); its settle is pending
    QVERIFY(rig.pager.phase() == Phase::permission(1));
    // Less than the settling time, so the second swipe starts while the first settle is still
    // pending.
    rig.clock.advance(0.2);
    rig.pager.axis = IntroPager::Axis::horizontal;
    rig.pager.beginSwipe(-1);
    rig.pager.drag(-30);
    rig.clock.advance(5); // the first settle's time comes and goes
    // Deck positions start with look at 0, so permission(1) is 2 and permission(2) is 3. The old
    // settle would have removed this pair if its token were not compared.
    QCOMPARE(rig.pager.pair(), (IntroPager::Pair{2, 3}));
    // A full page is 240 of travel, so 30 gives 0.125.
    QCOMPARE(rig.pager.dragProgress(), 30.0 / 240.0);
}

void TestIntroPager::resetMidTransition()
{
    Rig rig;
    rig.rest(Phase::look());
    rig.pager.go(Phase::permission(0), kSpring);
    // Called before the queued page change has had its turn.
    rig.pager.reset();
    rig.clock.advance(5);
    // The page change queued before the reset still lands, but no pair is left hanging
    // and the pending settle is stale.
    QVERIFY(!rig.pager.pair());
    QCOMPARE(rig.pager.backward(), false);
    QCOMPARE(rig.pager.swipe(), 0.0);

    rig.rest(Phase::permission(1));
    rig.pager.axis = IntroPager::Axis::horizontal;
    rig.pager.beginSwipe(-1);
    rig.pager.drag(-150);
    // Here the reset strikes in the middle of a drag, so it also has to drop the axis and the
    // progress shown.
    rig.pager.reset();
    QVERIFY(rig.pager.phase() == Phase::hello());
    QVERIFY(!rig.pager.pair());
    QVERIFY(!rig.pager.axis);
    QCOMPARE(rig.pager.shownProgress(), 0.0);
}

void TestIntroPager::dragIsBoundedAndItsRubberBandStaysBelowTwelve()
{
    Rig rig;
    rig.rest(Phase::done());
    rig.pager.axis = IntroPager::Axis::horizontal;
    rig.pager.beginSwipe(-1);
    // No page follows done, so there is no pair and the whole drag goes into the rubber band.
    QVERIFY(!rig.pager.pair());
    for (int i = 0; i < 20; ++i)
        rig.pager.drag(-100);
    // Twenty drags of -100 add up to -2000, but the distance is held at -480.
    QCOMPARE(rig.pager.swipe(), -480.0);
    QVERIFY(rig.pager.edgeOffset() < 0 && rig.pager.edgeOffset() > -12.0);
    // During a drag the shown value follows the finger directly; no spring lies between them.
    QCOMPARE(rig.pager.shownEdgeOffset(), rig.pager.edgeOffset());

    // A drag along a pair's own direction has no rubber band; against it, it has.
    rig.rest(Phase::permission(0));
    rig.pager.axis = IntroPager::Axis::horizontal;
    rig.pager.beginSwipe(-1);
    rig.pager.drag(-300);
    QCOMPARE(rig.pager.edgeOffset(), 0.0);
    // 300 of 240 would be 1.25; the progress stops at 1.
    QCOMPARE(rig.pager.dragProgress(), 1.0);
    // The sum is now -300 + 400 = 100, against the pair's forward direction. The progress
    // therefore stays at 0 and the offset turns positive.
    rig.pager.drag(400);
    QVERIFY(rig.pager.edgeOffset() > 0 && rig.pager.edgeOffset() < 12.0);
    QCOMPARE(rig.pager.dragProgress(), 0.0);
}

void TestIntroPager::hapticTicksOnEachCrossing()
{
    Rig rig;
    rig.rest(Phase::look());
    rig.pager.axis = IntroPager::Axis::horizontal;
    rig.pager.beginSwipe(1); // back from look: no pair, yet the mark ticks
    // The drags add up to 83, 84, 134 and 74. The mark at 84 is crossed upwards by the second and
    // downwards by the fourth, giving two ticks; the third stays beyond it.
    rig.pager.drag(83);
    QCOMPARE(rig.haptics, 0);
    rig.pager.drag(1);
    QCOMPARE(rig.haptics, 1);
    rig.pager.drag(50);
    QCOMPARE(rig.haptics, 1);
    rig.pager.drag(-60);
    QCOMPARE(rig.haptics, 2);
}

void TestIntroPager::aVerticalGestureChangesNothing()
{
    Rig rig;
    rig.rest(Phase::permission(0));
    rig.pager.axis = IntroPager::Axis::vertical;
    QSignalSpy phases(&rig.pager, &IntroPager::phaseChanged);
    QSignalSpy pairs(&rig.pager, &IntroPager::pairChanged);
    // This velocity is far above 650, so only the axis keeps the page in place. The axis is
    // cleared all the same, ready for the next gesture.
    rig.pager.endSwipe(kSpring, -5000);
    rig.clock.advance(5);
    QCOMPARE(phases.count(), 0);
    QCOMPARE(pairs.count(), 0);
    QVERIFY(!rig.pager.axis);
}

void TestIntroPager::badInput()
{
    Rig rig;
    rig.rest(Phase::permission(0));
    // An end with no begin: no axis, nothing happens.
    rig.pager.endSwipe(kSpring, -1e9);
    QVERIFY(rig.pager.phase() == Phase::permission(0));

    rig.pager.axis = IntroPager::Axis::horizontal;
    rig.pager.beginSwipe(std::numeric_limits<double>::quiet_NaN()); // not negative: backward
    // Values that are not finite are ignored. A single NaN added to the distance would stay in
    // every later sum.
    rig.pager.drag(std::numeric_limits<double>::quiet_NaN());
    rig.pager.drag(std::numeric_limits<double>::infinity());
    QCOMPARE(rig.pager.swipe(), 0.0);
    // Finite though huge, so it is accepted and held at 480.
    rig.pager.drag(1e300);
    QCOMPARE(rig.pager.swipe(), 480.0);
    // The distance alone passes 84, so the swipe commits back to look although the velocity is
    // unusable.
    rig.pager.endSwipe(kSpring, std::numeric_limits<double>::quiet_NaN());
    rig.clock.advance(5);
    QVERIFY(rig.pager.phase() == Phase::look());
    QVERIFY(std::isfinite(rig.pager.shownProgress()));
    QVERIFY(std::isfinite(rig.pager.shownEdgeOffset()));
}

void TestIntroPager::shownProgressSpringsToTheCommittedPage()
{
    Rig rig;
    rig.rest(Phase::permission(0));
    rig.pager.axis = IntroPager::Axis::horizontal;
    rig.pager.beginSwipe(-1);
    rig.pager.drag(-120);
    // 120 of 240 is half a page.
    QCOMPARE(rig.pager.shownProgress(), 0.5); // a drag shows at once
    rig.pager.endSwipe(kSpring, 0);
    // The swipe has committed, but the spring starts from the 0.5 on display, so the picture does
    // not jump.
    QCOMPARE(rig.pager.shownProgress(), 0.5); // the release moves from where it was
    rig.clock.advance(0.1);
    const double early = rig.pager.shownProgress();
    QVERIFY(early > 0.5 && early < 1.0);
    rig.clock.advance(kSpring.removedAfter());
    QVERIFY(!rig.pager.isPresenting()); // at rest, nothing ticks
}

void TestIntroPager::deckFollowsTheSteps()
{
    Rig rig;
    // Look, five steps and done make 7; hello and the tutorial are not counted.
    QCOMPARE(rig.pager.pageCount(), 7);
    rig.pager.setStepCount(2);
    QCOMPARE(rig.pager.pageCount(), 4);
    // With two steps the deck is look at 0, the steps at 1 and 2, and done at 3.
    QVERIFY(rig.pager.page(3) == Phase::done());
    // No page past the steps: a swipe forward from the last step reaches done.
    rig.rest(Phase::permission(1));
    rig.swipe(-100, 0);
    // Checked without advancing the clock: endSwipe() changes the page at once, while go() waits
    // one turn.
    QVERIFY(rig.pager.phase() == Phase::done());
    rig.pager.setStepCount(0);
    QCOMPARE(rig.pager.pageCount(), 2);
    // Only look and done remain in the deck, and the pager, which stood on done, is back at the
    // start.
    QVERIFY(rig.pager.phase() == Phase::hello());
}

TARVIK_TEST_GUILESS_MAIN(TestIntroPager)
#include "test_intro_pager.moc"

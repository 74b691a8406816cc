/*
 * Checks the arithmetic and life cycle of a scrub by feeding the model's gesture state distances
 * in points, without scroll events. A scrub begins with a direction and a floor, takes vertical,
 * lateral and warp feeds, and on release settles at its target until a delay on the fixture's
 * clock clears it. Work can also be queued for the next frame; tests then tick the fake frames by
 * hand, and nothing queued runs before that tick. The last test uses a real window to drive the
 * pump.
 */
#include "gesture_fixture.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// A notch whose frame pumps come from `frames`, so a test decides when a frame happens and can
// count how many pumps were made. The clock is separate: advance() moves time, tick() moves
// frames.
struct Scrub : NotchFixture {
    Scrub() { giveFrames(*model, frames); }
    int haptics() const { return services.haptics.count; }
    Frames frames;
};

} // namespace

class TestScrub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void feed_data();
    void feed();
    void feedWithoutScrubDoesNothing();
    void shouldCommit_data();
    void shouldCommit();
    void releaseSettlesThenFinishes();
    void takeOverWhileSettling();
    void lateral_data();
    void lateral();
    void warpPull_data();
    void warpPull();
    void warpMotionRelaxes();
    void batchRunsOncePerFrame();
    void pumpStopsWhenIdle();
    void noFramesRunsWorkAtOnce();
    void windowPumpTicksOnFrames();
};

void TestScrub::feed_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<double>("floor");
    QTest::addColumn<QList<double>>("deltas");
    QTest::addColumn<double>("raw");
    QTest::addColumn<double>("expansion");
    QTest::addColumn<double>("overshoot");
    QTest::addColumn<int>("haptics");

    // A full scrub is 300 pt, so 150 pt give 0.5. Reaching exactly half-way already counts as
    // crossing it and earns the tick.
    QTest::newRow("open from 0 by 150 pt: half-way, one tick") << false << 0.0 << QList<double>{150} << 0.5 << 0.5
                                                               << 0.0 << 1;
    // 449 pt would be 1.50, but the raw value stops at 1.35. It is then split into an expansion
    // held at 1 and an overshoot of 0.35.
    QTest::newRow("open by 449 pt: stretched past open") << false << 0.0 << QList<double>{149, 150, 150} << 1.35
                                                         << 1.0 << 0.35 << 1;
    QTest::newRow("past the stretch limit: stays there")
        << false << 0.0 << QList<double>{150, 150, 150, 60} << 1.35 << 1.0 << 0.35 << 1;
    // 0.4 - 300/300 would be -0.6, but the raw value stops 0.25 below the floor, at 0.15. The
    // expansion never leaves the floor; the rest is negative overshoot. No tick, since half-way
    // was never reached.
    QTest::newRow("floor 0.4, pushed 300 pt down: stretched below the floor")
        << false << 0.4 << QList<double>{-300} << 0.15 << 0.4 << -0.25 << 0;
    // 3 pt back is only 0.01, yet it ticks again: there is no dead zone around half-way.
    QTest::newRow("open and back over the half-way point: two ticks")
        << false << 0.0 << QList<double>{150, -3} << 0.49 << 0.49 << 0.0 << 2;
    // 1 - 149/300 is 0.503, just on the open side. With the next row this shows that a closing
    // scrub, too, ticks on reaching 0.5 itself.
    QTest::newRow("close from open by 149 pt: not half-way yet")
        << true << 0.0 << QList<double>{-149} << 1.0 - 149.0 / 300.0 << 1.0 - 149.0 / 300.0 << 0.0 << 0;
    QTest::newRow("close from open by 150 pt: half-way, one tick")
        << true << 0.0 << QList<double>{-150} << 0.5 << 0.5 << 0.0 << 1;
}

void TestScrub::feed()
{
    QFETCH(bool, closing);
    QFETCH(double, floor);
    QFETCH(QList<double>, deltas);
    QFETCH(double, raw);
    QFETCH(double, expansion);
    QFETCH(double, overshoot);
    QFETCH(int, haptics);

    // Runs the row twice on fresh fixtures: switching haptics off may change the tick count and
    // nothing else.
    for (bool hapticsOff : {false, true}) {
        Scrub s;
        s.setDisableHaptics(hapticsOff);
        s.model->gestures().beginScrub(closing, floor);
        // A closing scrub starts from fully open whatever its floor is; an opening one starts from
        // the floor.
        QCOMPARE(s.model->scrubExpansion(), std::optional<double>(closing ? 1.0 : floor));
        QVERIFY(s.model->isScrubActive());
        for (double d : deltas)
            s.model->gestures().feedScrub(d);
        QCOMPARE(s.model->gestures().scrubRaw(), raw);
        QCOMPARE(*s.model->scrubExpansion(), expansion);
        // QCOMPARE allows doubles a relative error, which leaves no room at all when the expected
        // value is 0. Adding 1 to both sides gives rounding errors a fixed tolerance.
        QCOMPARE(s.model->scrubOvershoot() + 1.0, overshoot + 1.0);
        QCOMPARE(s.haptics(), hapticsOff ? 0 : haptics);
        // Fed outside a batch, each change carries the scrub spring itself.
        QCOMPARE(s.model->gestureAnimation(), std::optional<Spring>(glassSpringAnimation));
    }
}

void TestScrub::feedWithoutScrubDoesNothing()
{
    Scrub s;
    QSignalSpy overshoot(s.model.get(), &NotchViewModel::scrubOvershootChanged);
    s.model->gestures().feedScrub(120.0);
    QVERIFY(!s.model->scrubExpansion());
    QCOMPARE(s.model->gestures().scrubRaw(), 0.0);
    QCOMPARE(overshoot.count(), 0);
    // 2000 pt/s would commit any opening scrub; without a scrub even that must answer no.
    QVERIFY(!s.model->gestures().scrubShouldCommit(2000.0));
}

void TestScrub::shouldCommit_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<double>("expansion");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<bool>("commit");

    // Opening scrubs from floor 0, closing ones from open; the half-way point is 0.5.
    QTest::newRow("opening, fast flick open") << false << 0.1 << 501.0 << true;
    QTest::newRow("closing, fast flick open") << true << 0.1 << 501.0 << false;
    // At exactly 500 the speed only extends the position, and from 0.1 that does not reach 0.5.
    QTest::newRow("opening, 500 pt/s is projected: short") << false << 0.1 << 500.0 << false;
    QTest::newRow("closing, fast flick closed") << true << 0.9 << -501.0 << true;
    QTest::newRow("opening, fast flick closed") << false << 0.9 << -501.0 << false;
    QTest::newRow("opening, still at 0.49") << false << 0.49 << 0.0 << false;
    QTest::newRow("opening, still at 0.5") << false << 0.5 << 0.0 << true;
    // Adds the distance still to come: 0.42 grows by about 0.087, which is 26 pt of the 300, or
    // some 0.13 s at 200 pt/s. In the last row the same gain lifts 0.45 over half-way, so the
    // closing scrub does not commit.
    QTest::newRow("opening, 200 pt/s at 0.42 reaches 0.507") << false << 0.42 << 200.0 << true;
    QTest::newRow("closing, still at 0.5") << true << 0.5 << 0.0 << true;
    QTest::newRow("closing, still at 0.51") << true << 0.51 << 0.0 << false;
    QTest::newRow("closing, 200 pt/s back up from 0.45") << true << 0.45 << 200.0 << false;
}

void TestScrub::shouldCommit()
{
    QFETCH(bool, closing);
    QFETCH(double, expansion);
    QFETCH(double, velocity);
    QFETCH(bool, commit);

    Scrub s;
    s.model->gestures().beginScrub(closing, 0.0);
    // Turns the wanted expansion into a distance from where the scrub starts. For a closing scrub
    // at 0.1 that is (0.1 - 1) * 300 = -270 pt.
    s.model->gestures().feedScrub((expansion - (closing ? 1.0 : 0.0)) * NotchGestureState::kScrubTravel);
    QCOMPARE(*s.model->scrubExpansion() + 1.0, expansion + 1.0);
    QCOMPARE(s.model->gestures().scrubShouldCommit(velocity), commit);
}

void TestScrub::releaseSettlesThenFinishes()
{
    Scrub s;
    s.model->gestures().beginScrub(false, 0.15);
    s.model->gestures().feedScrub(200.0);
    s.model->gestures().feedScrubLateral(40.0, 1.0);
    s.model->gestures().feedWarp(4.0, 6.0);
    // The scrub stands at 0.15 + 200/300, about 0.82, when it is released, with a lateral shift
    // and a warp still running. The release has to clear those at once, while the expansion goes
    // to its target.
    s.model->animate(glassSpringAnimation, [&] { s.model->gestures().endScrub(1.0); });

    QVERIFY(s.model->gestures().scrubCommitting());
    QVERIFY(s.model->isScrubSettling());
    QCOMPARE(s.model->scrubExpansion(), std::optional<double>(1.0));
    QCOMPARE(s.model->scrubOvershoot(), 0.0);
    QCOMPARE(s.model->scrubLateral(), 0.0);
    QVERIFY(!s.model->gestures().warpActive());
    QCOMPARE(s.model->scrubWarpPull(), QPointF());

    // Stops 0.01 s before the delay is up, and the next step goes 0.01 s beyond it, so the end of
    // settling is pinned from both sides.
    s.advance(NotchGestureState::scrubSettleDelay() - 0.01);
    QVERIFY(s.model->isScrubSettling());
    s.advance(0.02);
    QVERIFY(!s.model->scrubExpansion());
    QVERIFY(!s.model->isScrubActive());
    QVERIFY(!s.model->isScrubSettling());
    QVERIFY(!s.model->gestures().scrubCommitting());
    QVERIFY(!s.model->scrubClosing());
    QCOMPARE(s.model->gestures().scrubFloor(), 0.15); // kept for the next scrub
}

void TestScrub::takeOverWhileSettling()
{
    Scrub s;
    s.model->gestures().beginScrub(false, 0.0);
    s.model->gestures().feedScrub(240.0);
    s.model->gestures().endScrub(1.0);
    // Remembered because a takeover must raise it by one; this separates the old release from the
    // new scrub.
    const qint64 token = s.model->gestures().scrubCommitToken();
    s.advance(0.3);

    // Begun while the first release is still settling at 1. The closing scrub takes over from
    // there, so the notch does not jump.
    s.model->gestures().beginScrub(true, 0.0);
    QVERIFY(!s.model->gestures().scrubCommitting());
    QVERIFY(!s.model->isScrubSettling());
    QCOMPARE(s.model->gestures().scrubCommitToken(), token + 1);
    QCOMPARE(s.model->scrubExpansion(), std::optional<double>(1.0));
    QCOMPARE(s.model->gestures().scrubRaw(), 1.0);
    QVERIFY(s.model->scrubClosing());

    // The earlier release's finish finds a newer scrub and leaves it alone.
    s.advance(NotchGestureState::scrubSettleDelay());
    QVERIFY(s.model->isScrubActive());
    // 60 pt are 0.2 of the travel. The feed would do nothing if the old finish had ended the
    // scrub.
    s.model->gestures().feedScrub(-60.0);
    QCOMPARE(*s.model->scrubExpansion(), 0.8);
}

void TestScrub::lateral_data()
{
    QTest::addColumn<double>("expansion");
    QTest::addColumn<QList<double>>("deltas");
    QTest::addColumn<double>("lateral");

    // The sideways movement is weighted by the expansion passed in: 0.18 when closed, 1 when open,
    // and held to that range outside it, as the rows for 1.3 and -1 show.
    QTest::newRow("closed: under a fifth") << 0.0 << QList<double>{100} << 18.0;
    QTest::newRow("open: all of it") << 1.0 << QList<double>{100} << 100.0;
    QTest::newRow("past open counts as open") << 1.3 << QList<double>{100} << 100.0;
    QTest::newRow("no expansion: the least weight") << -1.0 << QList<double>{-100} << -18.0;
    // The limit applies to the running total, not to a single feed: 200 + 200 stops at 270.
    QTest::newRow("kept within 270") << 1.0 << QList<double>{200, 200} << 270.0;
    QTest::newRow("kept within -270") << 1.0 << QList<double>{-200, -200, -200} << -270.0;
}

void TestScrub::lateral()
{
    QFETCH(double, expansion);
    QFETCH(QList<double>, deltas);
    QFETCH(double, lateral);

    Scrub s; // no scrub needed
    for (double d : deltas)
        s.model->gestures().feedScrubLateral(d, expansion);
    QCOMPARE(s.model->scrubLateral(), lateral);
}

void TestScrub::warpPull_data()
{
    QTest::addColumn<double>("overshoot");
    QTest::addColumn<double>("lateral");
    QTest::addColumn<QPointF>("motion");
    QTest::addColumn<QPointF>("pull"); // rounded to 0.01; none: only its length is known

    // The pull levels off toward 30: 30 * tanh(17.66 / 30) is 15.87. Small pulls pass nearly
    // unchanged, large ones approach 30 without reaching it.
    QTest::newRow("overshoot 0.35 alone: 17.66 pulls 15.87") << 0.35 << 0.0 << QPointF() << QPointF(0, 15.87);
    QTest::newRow("nothing pulls") << 0.0 << 0.0 << QPointF() << QPointF();
    QTest::newRow("every term at its limit") << 0.35 << 270.0 << QPointF(22, 22) << QPointF(qQNaN(), qQNaN());
    QTest::newRow("stretched below, pulled aside") << -0.25 << -270.0 << QPointF(-22, -22) << QPointF(qQNaN(), qQNaN());
}

void TestScrub::warpPull()
{
    QFETCH(double, overshoot);
    QFETCH(double, lateral);
    QFETCH(QPointF, motion);
    QFETCH(QPointF, pull);

    Scrub s;
    s.model->gestures().setScrubOvershoot(overshoot);
    s.model->gestures().setScrubLateral(lateral);
    s.model->gestures().setWarpMotion(motion);
    const QPointF v = s.model->gestures().warpPull();
    // Holds for all rows, even with every input at its limit: it is the length of the combined
    // pull that is bounded, not each axis by itself.
    QVERIFY(std::hypot(v.x(), v.y()) < 30.0);
    // NaN stands for "not known" in the table. It has to be tested with isnan, because a NaN
    // compares unequal to everything, itself included.
    if (!std::isnan(pull.x())) {
        QCOMPARE(std::round(v.x() * 100.0) / 100.0, pull.x());
        QCOMPARE(std::round(v.y() * 100.0) / 100.0, pull.y());
    }
}

void TestScrub::warpMotionRelaxes()
{
    Scrub s;
    s.model->gestures().setScrubOvershoot(0.1);
    s.model->gestures().feedWarp(6.0, 0.0);
    QVERIFY(s.model->gestures().warpActive());
    // The fed distance is doubled and then limited softly to 22, so 6 pt become about 10.9 rather
    // than 12.
    QCOMPARE(s.model->gestures().warpMotion().motion.x(), 22.0 * std::tanh(12.0 / 22.0));
    const QPointF moving = s.model->scrubWarpPull();
    s.model->gestures().feedWarp(6.0, 0.0);
    QVERIFY(s.model->scrubWarpPull().x() > moving.x()); // half the last motion is kept

    s.advance(NotchGestureState::kWarpRelaxDelay - 0.01);
    QVERIFY(s.model->gestures().warpMotion().motion.x() > 0.0);
    // Crosses the relax delay by 0.01 s, just after the check above found the motion still there.
    s.advance(0.02);
    // The stretch stays; the motion is gone.
    QCOMPARE(s.model->gestures().warpMotion().motion, QPointF());
    QCOMPARE(s.model->scrubWarpPull().x(), 0.0);
    QVERIFY(s.model->scrubWarpPull().y() > 0.0);

    // The overshoot of 0.1 is still set, so the pull can only vanish because the warp itself has
    // ended.
    s.model->gestures().endWarp();
    QVERIFY(!s.model->gestures().warpActive());
    QCOMPARE(s.model->scrubWarpPull(), QPointF());
}

void TestScrub::batchRunsOncePerFrame()
{
    Scrub s;
    s.model->gestures().beginScrub(false, 0.0);
    QSignalSpy expansion(s.model.get(), &NotchViewModel::scrubExpansionChanged);
    QList<bool> inBatch;
    for (int i = 0; i < 3; ++i)
        s.model->gestures().enqueueScrubWork([&] {
            inBatch << s.model->gestures().inScrubBatch();
            s.model->gestures().feedScrub(30.0);
        });
    // Three pieces of work share one pump, and none of them has run: queued work waits for the
    // tick.
    QCOMPARE(s.frames.made, 1);
    QVERIFY(inBatch.isEmpty());

    s.frames.tick();
    QCOMPARE(inBatch, (QList<bool>{true, true, true}));
    // 3 * 30 pt are 90 of 300. All three ran in the same tick and in order to add up, not to
    // replace one another.
    QCOMPARE(*s.model->scrubExpansion(), 0.3);
    // Inside a batch the changes carry the scrub spring; feed() shows that the same call outside
    // one carries the glass spring.
    QCOMPARE(s.model->gestureAnimation(), std::optional<Spring>(NotchGestureState::kScrubSpring));
    QVERIFY(!s.model->gestures().inScrubBatch());
    QVERIFY(!s.model->gestures().hasQueuedWork());

    // A release takes what is still queued with it.
    s.model->gestures().enqueueScrubWork([&] { s.model->gestures().feedScrub(30.0); });
    // Raw must be exactly 1 afterwards: 30 pt applied after the release would push the settled
    // scrub past its target.
    s.model->gestures().endScrub(1.0);
    QCOMPARE(s.model->gestures().scrubRaw(), 1.0);
    QVERIFY(!s.model->gestures().hasQueuedWork());
    QCOMPARE(s.frames.made, 1);
}

void TestScrub::pumpStopsWhenIdle()
{
    Scrub s;
    int runs = 0;
    s.model->gestures().enqueueScrubWork([&] { ++runs; });
    s.frames.tick();
    QCOMPARE(runs, 1);
    // New work in between starts the idle count again.
    for (int i = 0; i < 20; ++i)
        s.frames.tick();
    s.model->gestures().enqueueScrubWork([&] { ++runs; });
    s.frames.tick();
    QCOMPARE(runs, 2);
    // The pump outlives this many empty ticks and stops on the next. Had the 20 empty ticks above
    // still counted, it would already be gone before the check that follows.
    for (int i = 0; i < NotchGestureState::kScrubPumpIdleFrames; ++i)
        s.frames.tick();
    QVERIFY(s.model->gestures().hasScrubPump());
    s.frames.tick();
    QVERIFY(!s.model->gestures().hasScrubPump());
    QVERIFY(!s.frames.live);

    s.model->gestures().enqueueScrubWork([&] { ++runs; });
    // Two pumps in all: the first survived the 20 empty ticks, and a second was made only after it
    // had stopped.
    QCOMPARE(s.frames.made, 2);
    QCOMPARE(s.model->gestures().scrubPumpIdleTicks(), 0);
    s.frames.tick();
    QCOMPARE(runs, 3);
}

void TestScrub::noFramesRunsWorkAtOnce()
{
    Scrub s;
    // A factory that yields no pump, as for a window that is not on screen. The work must then run
    // within the call, because no tick will ever come for it. Below, the same holds with no
    // factory at all.
    s.model->gestures().setPumpFactory([](FramePump::Tick) { return std::unique_ptr<FramePump>(); });
    int runs = 0;
    s.model->gestures().enqueueScrubWork([&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(!s.model->gestures().hasScrubPump());

    s.model->gestures().setPumpFactory(nullptr);
    s.model->gestures().enqueueScrubWork([&] { ++runs; });
    QCOMPARE(runs, 2);
}

void TestScrub::windowPumpTicksOnFrames()
{
    // Without a window, or with one that is not exposed, no pump is created; callers get null and
    // have to do without frames.
    QVERIFY(!WindowFramePump::create(nullptr, [] {}));
    QQuickWindow window;
    QVERIFY(!WindowFramePump::create(&window, [] {})); // not on screen

    window.resize(64, 64);
    window.show();
    // Has to come before create(): the pump needs a window that is on screen, and show() alone
    // does not guarantee that yet.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int ticks = 0;
    std::unique_ptr<FramePump> pump = WindowFramePump::create(&window, [&] { ++ticks; });
    QVERIFY(pump);
    // Each frame asks for the next one: the window keeps rendering while the pump runs.
    QTRY_VERIFY(ticks >= 3);
    // Destroying the pump must end the ticks. The wait keeps the event loop running, so a frame
    // still on its way would be counted.
    pump.reset();
    const int stopped = ticks;
    QTest::qWait(100);
    QCOMPARE(ticks, stopped);
}

TARVIK_TEST_MAIN(TestScrub)
#include "test_scrub.moc"

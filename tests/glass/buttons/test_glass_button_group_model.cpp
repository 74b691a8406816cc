// The group model's springs, drag detection and pull, driven by hand at 120 frames a
// second, and its ticker on a manual clock.
#include "glass/buttons/glass_button_group_model.h"
#include "manual_frame_clock.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Drives a GlassButtonGroupModel through a clock and a timer that move only when told to, which
// makes frame counts and spring values repeatable. Most tests build a Rig: press() lays the button
// out and engages it, which starts the ticker, and runToRest() then alternates clock and timer
// until the ticker stops. State is read back as copies through model->state(). The springs, the
// engine's memory of motion and the ticker also have tests that use GlassWarpDriver or
// GlassFrameTicker directly, where exact times must be passed in.
constexpr double kFrame = 1.0 / 120.0;

// The model gets the address of `clock` and a lambda holding `this`, so a Rig must stay where it
// was built. `model` is declared after the clock and the timers and is therefore destroyed before
// them.
struct Rig {
    ManualClock clock;
    ManualTimers timers;
    bool freeGlass = false;
    std::unique_ptr<GlassButtonGroupModel> model;
    QUuid id = QUuid::createUuid();

    Rig()
    {
        GlassGroupDeps deps;
        deps.clock = &clock;
        deps.makeTimer = timers.factory();
        // Reads the member at each call instead of copying its value, so a test can flip freeGlass
        // after the model exists and see whether that still matters.
        deps.freeGlass = [this] { return freeGlass; };
        model = std::make_unique<GlassButtonGroupModel>(deps);
    }
    ManualFrameTimer& timer() { return *timers.last; }
    // Frames until the ticker stops (at most `limit`).
    int runToRest(int limit = 1000)
    {
        // The clock moves before the timer fires, because the ticker takes its step from the
        // clock. A ticker that fails to settle makes this return `limit`, so callers can tell rest
        // from a runaway by comparing the two.
        int frames = 0;
        while (model->ticker().isRunning() && frames < limit) {
            clock.advance(kFrame);
            timer().fire();
            ++frames;
        }
        return frames;
    }
    // A press held by a laid-out button.
    void press(double height = 28)
    {
        model->rects.insert(id, QRectF(0, 0, 40, height));
        model->setEngaged(id, true, height);
    }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data supplies its
// rows. As the class has Q_OBJECT inside a .cpp, the .moc include at the end is required.
class TestGlassButtonGroupModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressSettlesIn45FramesAndReleaseIn75()
    {
        Rig r;
        r.press();
        QVERIFY(r.model->ticker().isRunning());
        // An exact count, 0.375 s at this frame rate: changing a spring constant or a settle
        // tolerance moves it, even when the end values below still pass.
        QCOMPARE(r.runToRest(), 45);
        GlassButtonState s = r.model->state(r.id);
        QVERIFY(std::abs(s.press - 1) < 0.002 && std::abs(s.grow - 0.7) < 0.002);
        QVERIFY(std::abs(s.pressV) < 0.01 && std::abs(s.growV) < 0.01);

        r.model->setEngaged(r.id, false, 28);
        QCOMPARE(r.runToRest(), 75);
        s = r.model->state(r.id);
        QVERIFY(std::abs(s.press) < 0.002 && std::abs(s.grow) < 0.002);
        QCOMPARE(s.driver.warp.pull, QPointF(0, 0));
    }

    void dragStartsBeyondThreePoints_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("dragged");
        QTest::newRow("exactly 3 pt") << 3.0 << false;
        QTest::newRow("3.01 pt") << 3.01 << true;
    }
    void dragStartsBeyondThreePoints()
    {
        QFETCH(double, distance);
        QFETCH(bool, dragged);
        Rig r;
        r.press();
        r.model->movePointer(r.id, {10, 10}, 28); // the first move only sets the origin
        GlassButtonState s = r.model->state(r.id);
        QCOMPARE(*s.origin, QPointF(10, 10));
        QVERIFY(!s.dragged);
        // The threshold is measured from the origin and is strict: 3 pt is no drag, 3.01 pt is.
        // Once crossed, the whole 3.01 pt becomes the stretch, not just the 0.01 pt beyond the
        // threshold.
        r.model->movePointer(r.id, {10 + distance, 10}, 28);
        s = r.model->state(r.id);
        QCOMPARE(s.dragged, dragged);
        // The move that starts the drag already feeds the pull.
        QCOMPARE(s.driver.stretch.x(), dragged ? distance : 0.0);
        QCOMPARE(s.driver.engine.motion.x() != 0.0, dragged);
    }

    void dragWithoutLayoutFeedsNothing()
    {
        Rig r;
        // press() is avoided because it inserts the rectangle. The 20 pt move still counts as a
        // drag; only the stretch depends on the layout.
        r.model->setEngaged(r.id, true, 28); // no rectangle yet
        r.model->movePointer(r.id, {0, 0}, 28);
        r.model->movePointer(r.id, {20, 0}, 28);
        QVERIFY(r.model->state(r.id).dragged);
        QCOMPARE(r.model->state(r.id).driver.stretch, QPointF(0, 0));
    }

    void longDragStretchesToTheLimit()
    {
        Rig r;
        r.press();
        r.model->movePointer(r.id, {0, 0}, 28);
        for (int x = 10; x <= 1000; x += 10)
            r.model->movePointer(r.id, {double(x), 0}, 28);
        // The pointer ends 1000 pt from its origin, yet the stored stretch stops at 270. The pull
        // is a spring, so it has to run to rest before it can be compared.
        QCOMPARE(r.model->state(r.id).driver.stretch.x(), 270.0);
        r.runToRest();
        const double pull = r.model->state(r.id).driver.warp.pull.x();
        // 18 tanh(3), soft-limited to 9 tanh(17.91 / 9).
        QVERIFY2(std::abs(pull - 9 * std::tanh(18 * std::tanh(3.0) / 9)) < 0.02, qPrintable(QString::number(pull)));
        // The plain number guards against the same mistake in both formulas: 18 tanh(3) is 17.91,
        // a ninth of that is 1.990, its tanh is 0.9633, and nine times that is 8.67.
        QVERIFY(std::abs(pull - 8.67) < 0.01);
    }

    void engineKickLastsSixtyMilliseconds_data()
    {
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("kept");
        QTest::newRow("0.06 s") << 0.06 << true;
        QTest::newRow("just after") << 0.0601 << false;
    }
    void engineKickLastsSixtyMilliseconds()
    {
        QFETCH(double, after);
        QFETCH(bool, kept);
        GlassWarpDriver d;
        // The motion is stamped with time 0, and step() takes the current time as its second
        // argument, so `after` is the age of the kick. An age of exactly 0.06 s still keeps it.
        d.engine.feed({5, 0}, 0.0);
        d.step(kFrame, after);
        QCOMPARE(d.engine.motion.x() != 0.0, kept);
    }

    void pinningFollowsFreeGlass_data()
    {
        QTest::addColumn<bool>("freeGlass");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<double>("inset");
        QTest::newRow("pinned") << false << true << 3.332;
        QTest::newRow("free") << true << false << 0.0;
    }
    void pinningFollowsFreeGlass()
    {
        QFETCH(bool, freeGlass);
        QFETCH(bool, pinned);
        QFETCH(double, inset);
        Rig r;
        r.freeGlass = freeGlass;
        // A height above 56 shows the cap at work: uncapped, 60 x 0.7 x 0.085 would give 3.57
        // instead of 3.332, well outside the tolerance of 0.01.
        r.press(60);
        r.runToRest();
        const GlassButtonState s = r.model->state(r.id);
        QCOMPARE(s.driver.warp.pinned, pinned);
        // min(60, 56) x 0.7 x 0.085, within the settle tolerance of grow.
        QVERIFY2(std::abs(s.driver.warp.pinInset - inset) < 0.01, qPrintable(QString::number(s.driver.warp.pinInset)));
    }

    void secondEngageChangesOnlyTheHeight()
    {
        Rig r;
        r.press();
        r.model->movePointer(r.id, {0, 0}, 28);
        r.model->movePointer(r.id, {9, 0}, 28);
        // Flipped while the button is held: the glass must stay pinned, since pinning is settled
        // by the first engage and a repeated one leaves it alone, like the origin and the drag.
        r.freeGlass = true;
        r.model->setEngaged(r.id, true, 30);
        const GlassButtonState s = r.model->state(r.id);
        QCOMPARE(s.height, 30.0);
        QVERIFY(s.dragged);
        QCOMPARE(*s.origin, QPointF(0, 0));
        QVERIFY(s.driver.warp.pinned);
    }

    void freshPressForgetsTheLastPointerOnlyWithoutAPointer()
    {
        Rig r;
        r.model->movePointer(r.id, {5, 5}, 28);
        // The hover at (5, 5) left a pointer, so this press keeps lastPointer. The release clears
        // the pointer, which makes the next press start without one and drop the old position.
        r.model->setEngaged(r.id, true, 28);
        QVERIFY(r.model->state(r.id).lastPointer);
        r.model->setEngaged(r.id, false, 28);
        QVERIFY(!r.model->state(r.id).pointer);
        r.model->setEngaged(r.id, true, 28);
        QVERIFY(!r.model->state(r.id).lastPointer);
    }

    void countersAndCaches()
    {
        Rig r;
        // An empty model still counts the frame and asks to stop.
        QSignalSpy ticks(r.model.get(), &GlassButtonGroupModel::tickChanged);
        QVERIFY(!r.model->step(kFrame, 1));
        QCOMPARE(r.model->tick(), 1);
        QCOMPARE(ticks.count(), 1);

        // Hovering records the pointer without starting the ticker.
        const qint64 version = r.model->inputVersion();
        r.model->movePointer(r.id, {3, 4}, 28);
        // The version goes up by one for an accepted move; the refusal tests below rely on it
        // standing still when input is turned down.
        QCOMPARE(r.model->inputVersion(), version + 1);
        QVERIFY(!r.model->ticker().isRunning());
        QCOMPARE(r.model->state(r.id).height, 28.0);

        // Removing a button keeps its goo skins until the next rebuild.
        r.model->rects.insert(r.id, QRectF(0, 0, 10, 10));
        r.model->gooSkins.insert(r.id, {GlassGooLink::Skin{}});
        r.model->remove(r.id);
        QVERIFY(!r.model->hasState(r.id));
        QVERIFY(!r.model->rects.contains(r.id));
        QVERIFY(r.model->gooSkins.contains(r.id));
    }

    void nonFiniteInputIsRefused_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<double>("height");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("nan pointer") << QPointF(nan, 0) << 28.0;
        QTest::newRow("infinite pointer") << QPointF(0, -inf) << 28.0;
        QTest::newRow("nan height") << QPointF(1, 1) << nan;
    }
    void nonFiniteInputIsRefused()
    {
        QFETCH(QPointF, point);
        QFETCH(double, height);
        Rig r;
        r.press();
        r.model->movePointer(r.id, {0, 0}, 28);
        const qint64 version = r.model->inputVersion();
        r.model->movePointer(r.id, point, height);
        QCOMPARE(r.model->inputVersion(), version);
        if (!std::isfinite(height)) {
            r.model->setEngaged(r.id, false, height);
            QCOMPARE(r.model->inputVersion(), version);
            // The refused release has no partial effect: the button is still held, and a second
            // call with a finite height is needed to let go.
            QVERIFY(r.model->state(r.id).engaged);
        }
        r.model->setEngaged(r.id, false, 28);
        // The ticker comes to rest: nothing non-finite got into the springs.
        QVERIFY(r.runToRest() < 1000);
    }

    void brokenDriverStartsOverAndStops()
    {
        GlassWarpDriver d;
        // A NaN fails every tolerance comparison, so springs that kept it could not count as
        // settled and the ticker would run on. One step has to replace the broken state with one
        // at rest.
        d.stretch = QPointF(std::numeric_limits<double>::quiet_NaN(), 0);
        d.step(kFrame, 1);
        QVERIFY(d.isFinite());
        QVERIFY(d.isSettled());
    }

    void frameStepsAreClamped_data()
    {
        QTest::addColumn<double>("dt");
        QTest::addColumn<double>("clamped");
        // Steps are held to 0...0.05 s: a 3 s stall counts as 0.05, while a clock running
        // backwards or a NaN counts as no time at all.
        QTest::newRow("stall") << 3.0 << 0.05;
        QTest::newRow("backwards") << -0.01 << 0.0;
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("frame") << kFrame << kFrame;
    }
    void frameStepsAreClamped()
    {
        QFETCH(double, dt);
        QFETCH(double, clamped);
        QCOMPARE(GlassFrameTicker::clampedStep(dt), clamped);
    }

    void tickerStopsAtRestAndWithItsModel()
    {
        Rig r;
        r.press();
        ManualFrameTimer& timer = r.timer();
        r.runToRest();
        QVERIFY(!timer.isActive());
        // One timer at most: starting a running ticker does nothing.
        r.model->setEngaged(r.id, false, 28);
        r.model->setEngaged(r.id, true, 28);
        // The press made the first start, and the release after rest the second. The engage that
        // follows finds the ticker running and adds none.
        QCOMPARE(timer.starts, 2);
        QVERIFY(timer.isActive());
        r.model.reset();
        QVERIFY(!timer.isActive());
    }

    void tickerMeasuresFramesFromTheClock()
    {
        ManualClock clock;
        auto timer = std::make_unique<ManualFrameTimer>();
        // Ownership passes to the ticker on the next line; this raw pointer stays usable for
        // firing while the ticker lives.
        ManualFrameTimer* t = timer.get();
        GlassFrameTicker ticker(clock, std::move(timer));
        QList<double> steps;
        // Returning false stops the ticker. The size is tested after the append, so frames one and
        // two go on and the third ends the run.
        ticker.setStep([&](double dt, double) {
            steps << dt;
            return steps.size() < 3;
        });
        ticker.start();
        clock.advance(0.008);
        t->fire();
        clock.advance(1.0);
        t->fire();
        // The time cut from the 1 s stall is not carried over: this frame is measured from the
        // previous one and comes out as 0.01.
        clock.advance(0.01);
        t->fire();
        QCOMPARE(steps.size(), 3);
        QVERIFY(std::abs(steps[0] - 0.008) < 1e-9);
        QCOMPARE(steps[1], 0.05);
        QVERIFY(std::abs(steps[2] - 0.01) < 1e-9);
        QVERIFY(!ticker.isRunning());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestGlassButtonGroupModel)
#include "test_glass_button_group_model.moc"

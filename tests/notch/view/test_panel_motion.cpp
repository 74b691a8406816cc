// The panel's motion: values spring to new targets inside an animation and jump outside
// one, keep their velocity when retargeted, tick only while moving; and content inside
// the warp space follows the bubble's pull with the pose and pull of the transaction.
#include "fake_scheduler.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/view/bubble_warp_source.h"
#include "ui-kit/panel_animator.h"
#include "panel/tarvik_state.h"
#include "platform/pointer_location.h"
#include "test_services.h"

#include <QQuickItem>
#include <QTest>
#include <QTransform>

#include <cmath>
#include <memory>

using namespace tarvik;
using tarvik::testing::FakeScheduler;
using tarvik::testing::TestServices;

namespace {

// Drives the panel's animator, warp source and warped content on a fake clock, so motion advances
// only when a test steps a frame. Frames hands the animator a pump, and each frame moves the clock
// first and then ticks that pump; its count of living pumps shows whether the animator is still
// running. The warp tests set the view model and the state, then compare the source's target with
// the value it presents. The model and the state keep using the scheduler they were given, so each
// test declares its services and clock first.
class MotionStillPointer final : public PointerLocation {
public:
    QPointF location() const override { return {-500, -500}; }
};

// Frames the test steps by hand; counts the pumps alive.
struct Frames {
    // Raised by a pump's constructor and lowered by its destructor, so 0 means the animator has
    // let its pump go, not merely that it stopped ticking.
    int alive = 0;
    // Not owned: the most recently built pump, or null when that one has been destroyed.
    FramePump* current = nullptr;

    class Pump final : public FramePump {
    public:
        Pump(Frames& f, Tick tick) : FramePump(std::move(tick)), frames_(f)
        {
            ++frames_.alive;
            frames_.current = this;
        }
        ~Pump() override
        {
            // Clears the pointer only if it is still this pump's. If a replacement is built before
            // the old pump dies, the replacement has to stay current.
            --frames_.alive;
            if (frames_.current == this)
                frames_.current = nullptr;
        }
        // Asking for a frame does nothing here, so the number of steps is exactly the number of
        // frame() calls.
        void invalidate() override {}

    private:
        // A reference, so the Frames must outlive its pumps; the tests declare it before the
        // animator, which is therefore destroyed first.
        Frames& frames_;
    };

    PanelAnimator::MakePump maker()
    {
        return [this](FramePump::Tick tick) { return std::make_unique<Pump>(*this, std::move(tick)); };
    }
    // Advances the clock by one 60 Hz frame and shows it.
    void frame(FakeScheduler& clock)
    {
        // The clock moves before the step so that the tick sees the new time. With no pump the
        // time still passes and nothing is ticked.
        clock.advance(1.0 / 60.0);
        if (current)
            current->step();
    }
};

NotchViewModel::Collaborators pointerModel(Scheduler& scheduler, const PointerLocation& pointer)
{
    // Only the scheduler and the pointer are set; the other collaborators keep their defaults.
    // Both are stored as addresses, so the caller's objects must outlive the model.
    NotchViewModel::Collaborators c;
    c.scheduler = &scheduler;
    c.pointer = &pointer;
    return c;
}

} // namespace

class PanelMotionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The animator's closed form is the program's spring: a unit step from rest matches it.
    void motionIsTheSharedSpring()
    {
        // Damping below, at and above 1: each regime has its own closed form, so all three need
        // checking.
        for (Spring s : {Spring{0.5, 0.6}, Spring{0.5, 1.0}, Spring{0.4, 1.6}}) {
            for (double t : {0.05, 0.2, 0.6}) {
                // The displacement is measured from the target. Starting at -1 with a target of 1
                // means a value of 0, hence the 1.0 + displacement below.
                const SpringMotion m = springMotion(s, -1.0, 0.0, t);
                QVERIFY2(std::abs(1.0 + m.displacement - s.value(t)) < 1e-9, qPrintable(QString::number(t)));
                QVERIFY(std::abs(m.velocity - s.velocity(t)) < 1e-6);
            }
        }
    }

    void springsWhileMovingAndRestsAfter()
    {
        FakeScheduler clock;
        Frames frames;
        PanelAnimator animator(clock, frames.maker());
        const auto id = animator.add(0);

        animator.set(id, 100, std::nullopt); // outside an animation: a jump, no frames
        QCOMPARE(animator.value(id), 100.0);
        QCOMPARE(frames.alive, 0);

        animator.set(id, 0, Spring{0.5, 1.0});
        QCOMPARE(frames.alive, 1);
        double last = animator.value(id);
        for (int i = 0; i < 10; ++i) {
            frames.frame(clock);
            QVERIFY(animator.value(id) < last); // critically damped: straight down
            last = animator.value(id);
        }
        // At most 600 frames, or 10 seconds, so a spring that never settles fails the next check
        // instead of hanging the test.
        for (int i = 0; i < 600 && frames.alive; ++i)
            frames.frame(clock);
        QCOMPARE(frames.alive, 0); // at rest: no pump, nothing ticks
        // The comparison is relative, so against 0 only an exact 0 passes: the animator has to
        // land on the target, not just come near it.
        QCOMPARE(animator.value(id), 0.0);
        QVERIFY(!animator.isMoving());
    }

    void retargetKeepsVelocity()
    {
        FakeScheduler clock;
        Frames frames;
        PanelAnimator animator(clock, frames.maker());
        const auto id = animator.add(0);
        animator.set(id, 100, Spring{0.5, 0.8});
        // Six frames are 0.1 s, early enough that the value is still rising towards 100.
        for (int i = 0; i < 6; ++i)
            frames.frame(clock);
        const double v = animator.velocity(id);
        const double x = animator.value(id);
        QVERIFY(v > 0);
        // The new target lies behind the direction of travel. If the velocity were dropped, the
        // next frame would already fall below x.
        animator.set(id, -50, Spring{0.5, 0.8});
        QCOMPARE(animator.velocity(id), v);
        QCOMPARE(animator.value(id), x);
        frames.frame(clock);
        QVERIFY(animator.value(id) > x); // still carried upward for a moment
    }

    void wallStopNeverOvershoots()
    {
        FakeScheduler clock;
        Frames frames;
        PanelAnimator animator(clock, frames.maker());
        const auto id = animator.add(1);
        // The last argument stops the value at its target. Damping of 0.3 would otherwise swing
        // about 0.37 past it, to roughly -0.37.
        animator.set(id, 0, Spring{0.55, 0.3}, true);
        for (int i = 0; i < 120; ++i) {
            frames.frame(clock);
            QVERIFY(animator.value(id) >= 0);
        }
        QVERIFY(!animator.isMoving());
    }

    void withoutFramesValuesJump()
    {
        FakeScheduler clock;
        // A maker that returns no pump leaves nothing to tick the spring, so even an animated set
        // must arrive at once.
        PanelAnimator animator(clock, [](FramePump::Tick) { return std::unique_ptr<FramePump>(); });
        const auto id = animator.add(0);
        animator.set(id, 5, Spring{0.5, 0.8});
        QCOMPARE(animator.value(id), 5.0);
    }

    void driveFallbacks()
    {
        TestServices services;
        MotionStillPointer pointer;
        BubbleWarpSource empty;
        // With no model or state attached the source answers a full pose and no pull.
        QCOMPARE(empty.drive().pose, 1.0);
        QCOMPARE(empty.drive().warp, BubbleWarp::zero());

        NotchViewModel model(pointerModel(services.scheduler, pointer));
        TarvikState state(services.scheduler, *services.defaults, nullptr);
        BubbleWarpSource source;
        source.attach(&model, &state);
        source.setTranslucent(true);
        BubbleWarp warp;
        warp.pull = QPointF(0, 30);
        model.gestures().setScrubWarp(warp);
        QCOMPARE(source.drive().pose, 0.0);
        QCOMPARE(source.drive().warp, warp);

        // Adjusting the width keeps the pull, while adjusting the height suppresses it.
        model.setNotchState(NotchState::fineTuningWidth);
        QCOMPARE(source.drive().warp, warp);
        model.setNotchState(NotchState::fineTuningHeight);
        QCOMPARE(source.drive().warp, BubbleWarp::zero());
        // Back to standard content first, so that the zero pull below can only come from the
        // indicator.
        model.setNotchState(NotchState::standardContent);
        state.setIndicator(Indicator(Indicator::Kind::volume, 0.5));
        QCOMPARE(source.drive().warp, BubbleWarp::zero());
        state.setIndicator(std::nullopt);
        // While the panel is closed, the scrub's expansion is itself the pose: 0.4 gives 0.4,
        // between closed at 0 and open at 1.
        model.gestures().setScrubExpansion(0.4);
        QCOMPARE(source.drive().pose, 0.4);

        // A panel gone: as if nothing were attached.
        auto gone = std::make_unique<TarvikState>(services.scheduler, *services.defaults, nullptr);
        BubbleWarpSource orphan;
        // The state is destroyed while still attached, so the source has to notice that and fall
        // back rather than use a dangling pointer.
        orphan.attach(&model, gone.get());
        gone.reset();
        QCOMPARE(orphan.drive().pose, 1.0);
        QCOMPARE(orphan.drive().warp, BubbleWarp::zero());
    }

    void poseMovesWithTheTransaction()
    {
        TestServices services;
        MotionStillPointer pointer;
        Frames frames;
        PanelAnimator animator(services.scheduler, frames.maker());
        NotchViewModel model(pointerModel(services.scheduler, pointer));
        TarvikState state(services.scheduler, *services.defaults, nullptr);
        BubbleWarpSource source(&animator);
        source.attach(&model, &state);

        state.withAnimation(AnimationSpec::of(Spring{0.6, 0.6}), [&] { state.setMode(NotchMode::nook); });
        // The target changes at once, but the presented pose stays at 0 until a frame has passed.
        QCOMPARE(source.drive().pose, 1.0);
        QCOMPARE(source.presented().pose, 0.0);
        for (int i = 0; i < 5; ++i)
            frames.frame(services.scheduler);
        QVERIFY(source.presented().pose > 0 && source.presented().pose < 1);

        // Set while the opening spring is still in flight, so the jump must also end that motion.
        state.setMode(NotchMode::closed); // no animation: it jumps
        QCOMPARE(source.presented().pose, 0.0);
    }

    void contentFollowsInsideTheSpaceOnly()
    {
        TestServices services;
        MotionStillPointer pointer;
        NotchViewModel model(pointerModel(services.scheduler, pointer));
        TarvikState state(services.scheduler, *services.defaults, nullptr);
        state.setMode(NotchMode::nook);
        BubbleWarpSource source;
        source.attach(&model, &state);
        source.setTranslucent(true);
        source.setNotchSize(QSizeF(185, 32));
        BubbleWarp warp;
        warp.pull = QPointF(20, 40);
        model.gestures().setScrubWarp(warp);

        QQuickItem space;
        space.setSize(QSizeF(400, 140));
        QQuickItem holder(&space);
        holder.setPosition(QPointF(10, 20));
        QQuickItem content(&holder);
        content.setPosition(QPointF(30, 10));
        content.setSize(QSizeF(60, 40));
        BubbleWarpContent follow;
        follow.setSource(&source);
        follow.setTarget(&content);

        QVERIFY(follow.currentTransform().isIdentity()); // no space named
        follow.setSpace(&space);
        const QTransform t = follow.currentTransform();
        // The content's rectangle is in the space's coordinates: the holder's (10, 20) plus its
        // own (30, 10) gives (40, 30).
        QCOMPARE(t, bubbleWarpContentTransform(source.presented(), QSizeF(400, 140), QRectF(40, 30, 60, 40)));
        QVERIFY(!t.isIdentity());

        QQuickItem elsewhere;
        // Under another root the content is no longer a descendant of the space, so it must not be
        // warped.
        content.setParentItem(&elsewhere);
        QVERIFY(follow.currentTransform().isIdentity());

        // Drawn over the space from outside it (the flying cover), measured in it all the same.
        elsewhere.setPosition(QPointF(5, 0));
        // The overlay flag lifts the need to be a descendant. The new parent's (5, 0) plus (30,
        // 10) gives (35, 10).
        follow.setOverlay(true);
        QCOMPARE(follow.currentTransform(),
                 bubbleWarpContentTransform(source.presented(), QSizeF(400, 140), QRectF(35, 10, 60, 40)));
    }
};

TARVIK_TEST_MAIN(PanelMotionTest)
#include "test_panel_motion.moc"

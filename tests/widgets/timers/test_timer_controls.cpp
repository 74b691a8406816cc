// The creator's wheels, pill and haptics, and the widget's formatting and insets.
#include "fake_scheduler.h"
#include "test_services.h"
#include "widgets/timers/pill_motion.h"
#include "widgets/timers/timers_glue.h"
#include "widgets/timers/wheel_scroll.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Runs a wheel's spring in 1/120 s frames until it settles.
int settleWheel(WheelScroll& wheel, FakeScheduler& scheduler)
{
    // The limit of 2000 frames, about 16.7 s, ends the loop even if the spring doesn't settle. The
    // count of frames is returned either way.
    int frames = 0;
    while (frames < 2000) {
        // Scheduler time has to move along with the spring, because the haptics measure their 16
        // ms spacing on it.
        scheduler.advance(1.0 / 120);
        ++frames;
        if (!wheel.step(1.0 / 120))
            break;
    }
    return frames;
}

struct HapticsRig {
    FakeScheduler scheduler;
    FakeHaptics haptics;
    bool disabled = false;
    // Reads the flag on each call, so a test can switch haptics off halfway. Declared after the
    // members it uses.
    TimerHaptics timerHaptics{&haptics, &scheduler, [this] { return disabled; }};
    HapticsRig() { TimerHaptics::installShared(&timerHaptics); }
    // Empties the shared slot before the object it points to is destroyed.
    ~HapticsRig() { TimerHaptics::installShared(nullptr); }
};

} // namespace

class TimerControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rubberBandAndSnapBack()
    {
        HapticsRig rig;
        WheelScroll wheel;
        // An empty starter: no ticker runs, and the test steps the spring itself.
        wheel.setStarter([] {});
        wheel.dragChanged(600); // 20 rows above 0
        // The resistance beyond the end is strong: 600 pt at 30 pt a row would be 20 rows, yet
        // less than 0.6 of a row shows.
        QVERIFY(wheel.position() < 0 && wheel.position() > -0.6);
        wheel.dragEnded(0);
        QCOMPARE(*wheel.target(), 0);
        settleWheel(wheel, rig.scheduler);
        // Exactly 0, because the spring lands on its target when it settles.
        QCOMPARE(wheel.position(), 0.0);
        QVERIFY(!wheel.animating());
    }

    // A fling lands on position + 0.16 s of velocity, held to the range, committing each row
    // passed; ticks of one wheel come at most once per 16 ms.
    void flingLandsAndTicks()
    {
        HapticsRig rig;
        WheelScroll wheel;
        wheel.setUnitIndex(2);
        wheel.setStarter([] {});
        QSignalSpy commits(&wheel, &WheelScroll::valueCommitted);
        // Dragging up is negative and raises the value: 60 pt at 30 pt a row.
        wheel.dragChanged(-60); // two rows on
        QCOMPARE(wheel.value(), 2);
        wheel.dragEnded(-30 * 25); // 25 rows a second
        // 2 + 25 * 0.16 = 6.
        QCOMPARE(*wheel.target(), 6);
        settleWheel(wheel, rig.scheduler);
        QCOMPARE(wheel.value(), 6);
        // 2 by the drag, then each row passed: 3, 4, 5, 6.
        QVERIFY(commits.count() >= 5);
        QCOMPARE(commits.last().at(0).toInt(), 6);
        // The spacing of 16 ms may swallow ticks, but it must not swallow commits, so there can be
        // fewer haptics than commits.
        QVERIFY(rig.haptics.count <= commits.count() && rig.haptics.count >= 1);

        wheel.dragChanged(0);
        wheel.dragEnded(-1e9);
        // The fling is held to the last row, 59, however fast it is.
        QCOMPARE(*wheel.target(), 59);
        wheel.dragChanged(std::nan(""));
        // A NaN drag is ignored and leaves the target alone.
        QCOMPARE(*wheel.target(), 59);
    }

    // A click on a row commits at once and glides without further commits; two quick wheel
    // clicks step two rows; an outside set commits nothing.
    void selectWheelClicksAndSetValue()
    {
        HapticsRig rig;
        WheelScroll wheel;
        wheel.setUnitIndex(1);
        wheel.setStarter([] {});
        QSignalSpy commits(&wheel, &WheelScroll::valueCommitted);
        // A value set from outside glides like the others but isn't reported back, which would
        // otherwise echo to whoever set it.
        wheel.setValue(10);
        settleWheel(wheel, rig.scheduler);
        QCOMPARE(wheel.value(), 10);
        QCOMPARE(commits.count(), 0);
        // The middle of the 150 pt wheel is at 75 and a row is 30 pt, so this hits the row one
        // above: 10 becomes 9.
        wheel.tapAt(75 - 30); // the row above the middle
        QCOMPARE(commits.count(), 1);
        QCOMPARE(commits.last().at(0).toInt(), 9);
        settleWheel(wheel, rig.scheduler);
        QCOMPARE(commits.count(), 1);
        QCOMPARE(rig.haptics.alignments, 1);
        // Puts the clicks well clear of the earlier haptics and gestures.
        rig.scheduler.advance(1);
        wheel.wheelClick(0, -1);
        rig.scheduler.advance(0.02);
        wheel.wheelClick(0, -1);
        // The second click counts from the target, not from where the spring is 20 ms later: 9,
        // 10, 11.
        QCOMPARE(*wheel.target(), 11);
        QSignalSpy ticks(&wheel, &WheelScroll::wheelTicked);
        wheel.wheelClick(3, 0);
        QCOMPARE(*wheel.target(), 11);
        // A purely sideways click moves no row, yet it is still announced.
        QCOMPARE(ticks.count(), 1);
    }

    void hapticsPatternsAndSwitch()
    {
        HapticsRig rig;
        TimerHaptics::shared().tick(TimerWheelUnit::hours);
        rig.scheduler.advance(0.05);
        // One hours tick is a pattern of two generic pulses, both out within 50 ms.
        QCOMPARE(rig.haptics.generics, 2);
        TimerHaptics::shared().tick(TimerWheelUnit::seconds);
        TimerHaptics::shared().tick(TimerWheelUnit::seconds); // within 16 ms
        // The second tick came too soon and was dropped. The two generic pulses aren't part of
        // this count.
        QCOMPARE(rig.haptics.count, 1);
        TimerHaptics::shared().focusChange();
        rig.scheduler.advance(0.1);
        // A focus change adds two pulses, the later of them within 0.1 s.
        QCOMPARE(rig.haptics.count, 3);
        rig.disabled = true;
        // Waits out the 16 ms spacing, so that only the switch can explain the silence below.
        rig.scheduler.advance(1);
        TimerHaptics::shared().tick(TimerWheelUnit::minutes);
        TimerHaptics::shared().focusChange();
        QCOMPARE(rig.haptics.alignments + rig.haptics.count, 3);
    }

    // W = 190: columns 60 wide at 30, 95 and 160; the pill snaps near a centre, leans softly
    // in between, and moving onto another column focuses it once.
    void pillGeometryAndFollowing()
    {
        HapticsRig rig;
        PillMotion motion;
        motion.setAreaWidth(190);
        motion.setAreaHeight(150);
        // Three columns of 60 and two gaps of 5 fill the 190 pt.
        QCOMPARE(motion.columnWidth(), 60.0);
        QCOMPARE(motion.centre(0), 30.0);
        QCOMPARE(motion.centre(2), 160.0);
        QCOMPARE(motion.restWidth(), 56.0);
        QCOMPARE(motion.pillWidth(), 80.0);
        QCOMPARE(motion.pillX(), 95.0);
        // 25 pt from the middle line at 75 is already outside the band.
        QVERIFY(!motion.isInWheelBand(100, 75 + 25));
        QSignalSpy focus(&motion, &PillMotion::focusChangedByPointer);
        motion.hover(100, 75);
        QVERIFY(motion.hovering());
        // 100 is within snapping distance of 95, so the pill doesn't move.
        QCOMPARE(motion.pillX(), 95.0);
        motion.hover(115, 75);
        // Between two centres the pill only leans: a pointer 20 pt away draws it 0.85 pt.
        QVERIFY(std::abs(motion.pillX() - 95.85) < 0.01);
        motion.hover(160, 75);
        QCOMPARE(motion.focusedWheel(), 2);
        QCOMPARE(focus.count(), 1);
        // The sign of the kick gives the direction: positive to the right, negative on the way
        // back.
        QCOMPARE(focus.last().at(1).toInt(), 14);
        motion.hover(95, 75);
        QCOMPARE(focus.last().at(1).toInt(), -14);
        motion.endHover();
        QVERIFY(!motion.hovering());
        QCOMPARE(motion.pillX(), 95.0);
        motion.hover(std::nan(""), 75);
        // A broken position can't start a hover either.
        QVERIFY(!motion.hovering());
        motion.setAreaWidth(3);
        // Too narrow for the gaps, so the column width stops at 0 instead of going negative, and
        // the position stays finite.
        QVERIFY(std::isfinite(motion.pillX()) && motion.columnWidth() == 0);
    }

    void timeTextAndPresets()
    {
        // 3725 = 3600 + 2 * 60 + 5. The short form drops the seconds without rounding, as 65
        // giving "1m" also shows.
        QCOMPARE(timerTimeText(3725, true), "1:02:05");
        QCOMPARE(timerTimeText(3725, false), "1h 2m");
        QCOMPARE(timerTimeText(65, true), "1:05");
        QCOMPARE(timerTimeText(65, false), "1m");
        QCOMPARE(timerTimeText(0, true), "0:00");
        QCOMPARE(timerTimeText(0, false), "0m");
        QCOMPARE(timerPresetsThatFit(120), 2);
        QCOMPARE(timerPresetsThatFit(69), 0);
        QCOMPARE(timerPresetsThatFit(198), 5);
        // A width that isn't known yet or is broken fits no preset.
        QCOMPARE(timerPresetsThatFit(std::nan("")), 0);
    }

    void insets()
    {
        const TimerInsets first = timerInsets(0, 12, timerEffectivePadding(false, {}, {}, {}));
        QCOMPARE(first.leading, 14.0);
        QCOMPARE(first.trailing, 6.0);
        QCOMPARE(first.bottom, 12.0);
        QCOMPARE(first.top, 8.0);
        QCOMPARE(timerEffectivePadding(true, {}, {}, {}), 48.0);
        // With the flag set the given padding is doubled, 20 to 40; without it, 12 stays 12.
        QCOMPARE(timerEffectivePadding(true, 20.0, {}, {}), 40.0);
        QCOMPARE(timerEffectivePadding(false, 12.0, {}, {}), 12.0);
        // The wider leading inset of 14 belongs to index 0; index 3 gets 6.
        QCOMPARE(timerInsets(3, 12, 48).leading, 6.0);
    }
};

TARVIK_TEST_GUILESS_MAIN(TimerControlsTest)
#include "test_timer_controls.moc"

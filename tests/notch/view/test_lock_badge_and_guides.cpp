// The lock badge's look, glyph switch and click; the fine-tuning guides' label.
#include "fake_scheduler.h"
#include "notch/view/fine_tuning_guides.h"
#include "notch/view/lock_badge.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

// Checks what the lock badge draws for a given state, when its glyph changes between padlock and
// keyboard, what a click does, and the text of a tuning label. Look and label are plain functions
// tried from tables; the timed cases run a LockBadge on a fake scheduler and count its two
// callbacks. The clock stands still until a test moves it, so a switch can be checked just before
// and just after it is due.
class LockBadgeTest : public QObject {
    Q_OBJECT

    struct Badge {
        FakeScheduler scheduler;
        int resigned = 0;
        int toggled = 0;
        LockBadge badge{scheduler, {[this] { ++resigned; }, [this] { ++toggled; }}};
        Badge(bool locked = false, bool typing = false)
        {
            badge.setLocked(locked);
            badge.setTyping(typing);
        }
    };

private Q_SLOTS:
    void look_data()
    {
        QTest::addColumn<bool>("engaged");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<bool>("pressing");
        QTest::addColumn<bool>("glass");
        QTest::addColumn<double>("glyph");
        QTest::addColumn<bool>("masked");
        QTest::addColumn<bool>("spotlight");
        QTest::addColumn<double>("background");
        QTest::addColumn<double>("pressScale");
        QTest::newRow("away: nothing shows") << false << false << false << true << 0.5 << true << false << 0.0 << 1.0;
        QTest::newRow("hovered: spotlight") << false << true << false << true << 0.5 << true << true << 0.6 << 1.0;
        QTest::newRow("pressed, glass") << false << true << true << true << 0.75 << true << true << 0.6 << 1.0;
        QTest::newRow("pressed, classic") << false << true << true << false << 0.75 << true << true << 0.0 << 0.9;
        QTest::newRow("engaged") << true << false << false << true << 1.0 << false << false << 1.0 << 1.0;
        // Engaged outranks pressing: the glyph stays at 1.0 instead of the 0.75 of a press, and
        // the mask and spotlight stay off.
        QTest::newRow("engaged, pressed") << true << true << true << true << 1.0 << false << false << 1.0 << 1.0;
    }
    void look()
    {
        QFETCH(bool, engaged);
        QFETCH(bool, hovered);
        QFETCH(bool, pressing);
        QFETCH(bool, glass);
        QFETCH(double, glyph);
        QFETCH(bool, masked);
        QFETCH(bool, spotlight);
        QFETCH(double, background);
        QFETCH(double, pressScale);
        const LockBadgeLook l = lockBadgeLook(engaged, hovered, pressing, glass);
        QCOMPARE(l.blue, engaged);
        QCOMPARE(l.glyphOpacity, glyph);
        QCOMPARE(l.masked, masked);
        QCOMPARE(l.spotlight, spotlight);
        // Glass and classic keep their background in different fields. For classic rows the
        // table's background column is not read: the centre is expected at 1 when hovered or
        // engaged, as in the classic pressed row, which lists 0.0.
        QCOMPARE(glass ? l.glassBackground : l.classicCentre, glass ? background : (hovered || engaged ? 1.0 : 0.0));
        QCOMPARE(l.pressScale, pressScale);
        QCOMPARE(l.brightness, hovered ? 0.15 : 0.0);
        QCOMPARE(l.inset, engaged ? 8.0 : 0.0);
    }

    void keyboardGlyph_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<double>("delay");
        QTest::addColumn<bool>("animated");
        QTest::newRow("starts typing, unlocked: next turn, instant") << false << true << 0.0 << false;
        QTest::newRow("stops typing, unlocked: 0.3 s later, spring") << false << false << 0.3 << true;
        QTest::newRow("starts typing, locked: spring") << true << true << 0.0 << true;
        QTest::newRow("stops typing, locked: at once, spring") << true << false << 0.0 << true;
    }
    void keyboardGlyph()
    {
        QFETCH(bool, locked);
        QFETCH(bool, typing);
        QFETCH(double, delay);
        QFETCH(bool, animated);
        Badge b(locked, false);
        if (!typing) { // the keyboard shows first
            b.badge.setTyping(true);
            b.scheduler.runPending();
            QVERIFY(b.badge.showKeyboardIcon());
        }
        QSignalSpy switched(&b.badge, &LockBadge::showKeyboardIconChanged);
        b.badge.setTyping(typing);
        QVERIFY(switched.isEmpty()); // never inside the change
        if (delay > 0) {
            // With a delay of 0.3 the glyph must still be unchanged at 0.29 and changed at 0.30; a
            // delay of 0 skips this and switches within the next 0.01.
            b.scheduler.advance(delay - 0.01);
            QVERIFY(switched.isEmpty());
        }
        b.scheduler.advance(0.01);
        QCOMPARE(switched.size(), 1);
        QCOMPARE(b.badge.showKeyboardIcon(), typing);
        QCOMPARE(b.badge.glyphSwitchAnimated(), animated);
    }

    void onlyTheLastTypingChangeCounts()
    {
        Badge b;
        b.badge.setTyping(true);
        b.scheduler.runPending();
        QVERIFY(b.badge.showKeyboardIcon());
        b.badge.setTyping(false);
        b.scheduler.advance(0.1);
        b.badge.setTyping(true); // the pending end is dropped
        b.scheduler.advance(0.5);
        // The end of typing was due 0.3 s after it was reported and the clock is now at 0.6, so a
        // pending end that had survived would have hidden the keyboard.
        QVERIFY(b.badge.showKeyboardIcon());
    }

    void click()
    {
        Badge b(false, true);
        // No turn has run since typing began, so the glyph has not switched yet; the click follows
        // the typing state itself and resigns instead of toggling the lock.
        b.badge.click();
        QCOMPARE(b.resigned, 1);
        QCOMPARE(b.toggled, 0);
        b.badge.setTyping(false);
        b.badge.click();
        QCOMPARE(b.toggled, 1);
        QCOMPARE(b.resigned, 1);
    }

    void lockChangesPlay()
    {
        Badge b;
        QVERIFY(!b.badge.animateLock()); // the first value only places the padlock
        b.badge.setLocked(true);
        QVERIFY(b.badge.animateLock());
        b.badge.lockPlayEnded(false); // interrupted: still playing
        QVERIFY(b.badge.animateLock());
        b.badge.setLocked(false);
        // Locking and unlocking each start a play, giving 2; the interruption in between neither
        // adds to the count nor ends the animation.
        QCOMPARE(b.badge.lockPlays(), 2);
        b.badge.lockPlayEnded(true);
        QVERIFY(!b.badge.animateLock());
    }

    void guideLabel_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("3") << 3.0 << "+3";
        QTest::newRow("-2") << -2.0 << "-2";
        // The sign is chosen from the full value and the fraction is cut towards zero: 2.7 gives
        // +2 and 0.4 gives +0, while -0.4 becomes 0 without a minus.
        QTest::newRow("2.7") << 2.7 << "+2";
        QTest::newRow("0.4") << 0.4 << "+0";
        QTest::newRow("-0.4") << -0.4 << "0";
        QTest::newRow("NaN") << qQNaN() << "0";
        QTest::newRow("infinity") << qInf() << "0";
        // 1e300 does not fit a 64-bit integer, so the printed value is held to 9e15 on either side
        // of zero.
        QTest::newRow("huge") << 1e300 << "+9000000000000000";
        QTest::newRow("huge negative") << -1e300 << "-9000000000000000";
    }
    void guideLabel()
    {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(fineTuningLabel(value), label);
    }
};

TARVIK_TEST_APPLESS_MAIN(LockBadgeTest)
#include "test_lock_badge_and_guides.moc"

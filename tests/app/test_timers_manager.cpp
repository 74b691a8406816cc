/*
 * Checks timers that are held under a name, with a fake scheduler whose time moves only when a
 * test advances it. Scheduling under a name in use replaces the earlier timer, and a fired timer
 * gives its name up, while one registered from outside keeps it until cancelled.
 */
#include "app/timers_manager.h"
#include "fake_scheduler.h"

#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

class TimersManagerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rearmingANameReplacesItsTimer()
    {
        FakeScheduler s;
        TimersManager timers(s);
        QStringList log;
        timers.schedule("dismiss", 1.0, [&] { log << "first"; });
        s.advance(0.5);
        // Armed at 0.5 for 5.0 more, so it fires at 5.5; the first timer, due at 1.0, must not
        // log.
        timers.schedule("dismiss", 5.0, [&] { log << QStringLiteral("second at %1").arg(s.now()); });
        s.advance(10);
        QCOMPARE(log, QStringList{"second at 5.5"});
        QVERIFY(!timers.holds("dismiss"));
    }

    void cancelStopsAndIgnoresEmptyNames()
    {
        FakeScheduler s;
        TimersManager timers(s);
        bool ran = false;
        timers.cancel("nothing");
        timers.schedule("a", 1.0, [&] { ran = true; });
        timers.cancel("a");
        s.advance(2);
        QVERIFY(!ran);
    }

    void registerReplacesAScheduledTimerAndStaysAfterFiring()
    {
        FakeScheduler s;
        TimersManager timers(s);
        QStringList log;
        timers.schedule("battery", 1.0, [&] { log << "scheduled"; });
        // Made directly on the scheduler, so the manager knows it only by what registerTimer() is
        // given.
        const auto own = s.after(4.0, nullptr, [&] { log << "own"; });
        timers.registerTimer("battery", own);
        s.advance(5);
        QCOMPARE(log, QStringList{"own"});
        QVERIFY(timers.holds("battery"));
        timers.cancel("battery");
        QVERIFY(!timers.holds("battery"));
    }

    void anActionMayRearmOrCancelItsOwnName()
    {
        FakeScheduler s;
        TimersManager timers(s);
        int runs = 0;
        // The function captures itself by reference to re-arm, so it has to outlive the timers
        // that call it.
        std::function<void()> again = [&] {
            if (++runs < 3)
                timers.schedule("loop", 1.0, again);
        };
        timers.schedule("loop", 1.0, again);
        s.advance(1.0);
        // The re-armed timer must still be held, so it can be cancelled.
        QVERIFY(timers.holds("loop"));
        // Run 1 at 1.0 re-armed the name for 2.0. Without this cancel, the next advance would
        // bring the count to 3.
        timers.cancel("loop");
        s.advance(5);
        QCOMPARE(runs, 1);

        timers.schedule("self-cancel", 0.5, [&] { timers.cancel("self-cancel"); });
        s.advance(1);
        QVERIFY(!timers.holds("self-cancel"));
    }

    void nonPositiveIntervalsFireOnTheNextTurn()
    {
        FakeScheduler s;
        TimersManager timers(s);
        bool ran = false;
        timers.schedule("now", -1.0, [&] { ran = true; });
        // Even an overdue timer must not run inside schedule() itself.
        QVERIFY(!ran);
        s.runPending();
        QVERIFY(ran);
    }
};

TARVIK_TEST_GUILESS_MAIN(TimersManagerTest)
#include "test_timers_manager.moc"

/*
 * Pins down when scheduled steps run, in what order, and what cancels them. FakeScheduler gives
 * exact results because the test moves its time with advance(), while QtScheduler needs the event
 * loop to turn, so its tests wait. Both keep the rule that after() returns before its step runs,
 * however short the delay. Debouncer and Token are checked beside them.
 */
#include "fake_scheduler.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

class SchedulerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fakeRunsInTimeThenArmOrder()
    {
        FakeScheduler s;
        QStringList log;
        s.after(1.0, nullptr, [&] { log << "b1"; });
        s.after(0.5, nullptr, [&] { log << "a"; });
        s.after(1.0, nullptr, [&] { log << "b2"; });
        s.after(0.0, nullptr, [&] {
            log << "now";
            // Armed while advancing and due inside the window: runs in this advance.
            s.after(0.2, nullptr, [&] { log << "nested"; });
        });
        QVERIFY(log.isEmpty()); // never inside the call
        // Runs what is due by 0.99: "now" at 0, "nested" at 0 + 0.2, "a" at 0.5. Both steps due at
        // 1.0 stay behind.
        s.advance(0.99);
        QCOMPARE(log, (QStringList{"now", "nested", "a"}));
        s.advance(0.01);
        QCOMPARE(log, (QStringList{"now", "nested", "a", "b1", "b2"}));
        QCOMPARE(s.now(), 1.0);
    }

    void cancelledAndOrphanedStepsDoNotRun()
    {
        FakeScheduler s;
        int runs = 0;
        auto h = s.after(1, nullptr, [&] { ++runs; });
        auto* owner = new QObject;
        s.after(1, owner, [&] { ++runs; });
        s.cancel(h);
        // The step armed with this owner is still pending, and has to go with it.
        delete owner;
        s.advance(2);
        QCOMPARE(runs, 0);
        QVERIFY(!s.isPending(h));
    }

    void debouncerKeepsOnlyTheLastStep()
    {
        FakeScheduler s;
        Debouncer d(&s);
        QStringList log;
        d.schedule(1.0, nullptr, [&] { log << "first"; });
        s.advance(0.6);
        d.schedule(1.0, nullptr, [&] { log << "second"; });
        // The time is now 0.6 + 0.9 = 1.5: past 1.0, where the first step was due, but short of
        // 1.6, where the second one is.
        s.advance(0.9);
        QVERIFY(log.isEmpty());
        QVERIFY(d.isPending());
        s.advance(0.1);
        QCOMPARE(log, QStringList{"second"});
        QVERIFY(!d.isPending());
    }

    void tokenDetectsStaleSteps()
    {
        Token t;
        const auto a = t.bump();
        const auto b = t.bump();
        QVERIFY(!t.isCurrent(a));
        QVERIFY(t.isCurrent(b));
    }

    void badDelaysNeverRunInsideTheCall_data()
    {
        QTest::addColumn<double>("delay");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -3.0;
        QTest::newRow("nan") << std::nan("");
    }
    void badDelaysNeverRunInsideTheCall()
    {
        QFETCH(double, delay);
        QtScheduler s;
        bool ran = false;
        s.after(delay, nullptr, [&] { ran = true; });
        QVERIFY(!ran);
        QTRY_VERIFY(ran);
    }

    void realSchedulerOrdersEqualDelaysAndCancels()
    {
        QtScheduler s;
        QStringList log;
        s.after(0.02, nullptr, [&] { log << "1"; });
        auto h = s.after(0.02, nullptr, [&] { log << "x"; });
        s.after(0.02, nullptr, [&] { log << "2"; });
        // The cancelled step sits between two of the same delay, whose order must not change.
        s.cancel(h);
        QTRY_COMPARE(log, (QStringList{"1", "2"}));
    }

    void realSchedulerHoldsDelaysBeyondTimerRange()
    {
        // In milliseconds the delay below is 3,456,000,000, more than the 2,147,483,647 that a
        // 32-bit int holds.
        QtScheduler s;
        // 40 days is beyond what one Qt timer holds; it must stay pending, not fire.
        auto h = s.after(40.0 * 86400.0, nullptr, [] { QFAIL("fired early"); });
        QTest::qWait(20);
        QVERIFY(s.isPending(h));
        s.cancel(h);
    }
};

TARVIK_TEST_GUILESS_MAIN(SchedulerTest)
#include "test_scheduler.moc"

/*
 * Drives a debounced watcher with a fake clock and records when its callback runs and with what
 * value. Each table row is a script of gaps and values: time moves first, then the value is
 * reported, and a long final advance flushes whatever still waits. The remaining slots cover a
 * zero delay and a watcher destroyed while a call is pending. No real time passes, so due times
 * can be compared almost exactly.
 */
#include "fake_scheduler.h"
#include "ui-kit/motion/debounced_change.h"

#include <QList>
#include <QTest>

#include <memory>

using namespace tarvik;
using tarvik::testing::FakeScheduler;

namespace {
// One callback run: the scheduler's time when it ran and the value it received.
struct Call {
    double at;
    int value;
    bool operator==(const Call&) const = default;
};
} // namespace

Q_DECLARE_METATYPE(QList<Call>)

class DebouncedChangeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each step: after `gap` seconds the watched value reads `value`.
    void callsOnceAfterTheLastChange_data()
    {
        QTest::addColumn<QList<double>>("gaps");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QList<Call>>("calls");
        // Starting value 0, delay 0.5.
        QTest::newRow("burst") << QList<double>{0, 0.1, 0.1, 0.1} << QList<int>{1, 2, 3, 4}
                               << QList<Call>{{0.8, 4}};
        // Changes at 0.2 and 0.4 put the call at 0.9. It still happens although the value is back
        // at its start, because each change is judged against the previous value.
        QTest::newRow("there and back") << QList<double>{0.2, 0.2} << QList<int>{1, 0}
                                        << QList<Call>{{0.9, 0}};
        // The repeats at 0.3 and 0.4 leave the deadline at 0.5, set by the change at 0.
        QTest::newRow("unchanged updates do not restart the wait")
            << QList<double>{0, 0.3, 0.1} << QList<int>{1, 1, 1} << QList<Call>{{0.5, 1}};
        QTest::newRow("starting value is no change") << QList<double>{0, 0.4} << QList<int>{0, 0} << QList<Call>{};
        // The first call falls due at 0.5, in the middle of the 0.6 advance; the second change at
        // 0.6 gives 1.1.
        QTest::newRow("changes further apart than the delay")
            << QList<double>{0, 0.6} << QList<int>{1, 2} << QList<Call>{{0.5, 1}, {1.1, 2}};
    }
    void callsOnceAfterTheLastChange()
    {
        QFETCH(QList<double>, gaps);
        QFETCH(QList<int>, values);
        QFETCH(QList<Call>, calls);
        FakeScheduler scheduler;
        QList<Call> seen;
        // `now()` is read inside the callback, so the rows also rely on the fake clock showing the
        // due time, not the end of the advance, while a call runs.
        auto watcher = onChangeDebounced(&scheduler, 0, 0.5, [&](const int& v) { seen.append({scheduler.now(), v}); });
        for (qsizetype i = 0; i < gaps.size(); ++i) {
            scheduler.advance(gaps[i]);
            watcher.update(values[i]);
        }
        // Ten times the delay, enough to run the last call and to reveal a surplus one.
        scheduler.advance(5);
        QCOMPARE(seen.size(), calls.size());
        for (qsizetype i = 0; i < calls.size(); ++i) {
            // Sums such as 0.1 + 0.1 + 0.1 aren't exact in binary, hence the tolerance.
            QVERIFY2(qAbs(seen[i].at - calls[i].at) < 1e-9, qPrintable(QString::number(seen[i].at)));
            QCOMPARE(seen[i].value, calls[i].value);
        }
    }

    void zeroDelayRunsOnALaterTurn()
    {
        FakeScheduler scheduler;
        QStringList seen;
        auto watcher = onChangeDebounced(&scheduler, QString(), 0.0, [&](const QString& v) { seen.append(v); });
        watcher.update(QStringLiteral("volume"));
        // Even with no delay, `update` must not call back from within itself.
        QVERIFY(seen.isEmpty());
        QVERIFY(watcher.isPending());
        scheduler.runPending();
        QCOMPARE(seen, QStringList{QStringLiteral("volume")});
    }

    void destroyingTheWatcherDropsThePendingCall()
    {
        FakeScheduler scheduler;
        int calls = 0;
        {
            // The inner scope destroys the watcher while its call is still pending and the
            // scheduler is alive.
            auto watcher = onChangeDebounced(&scheduler, 0, 0.35, [&](const int&) { ++calls; });
            watcher.update(1);
        }
        scheduler.advance(1);
        QCOMPARE(calls, 0);
        // The entry must be gone from the scheduler, not merely turned into a call that does
        // nothing.
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
    }
};

TARVIK_TEST_GUILESS_MAIN(DebouncedChangeTest)
#include "test_debounced_change.moc"

/*
 * Checks how the nearest value is picked from a list and how a parallel map hands back its
 * results. The first half is table-driven: Qt Test runs the slot once per row of its `_data`
 * function, and each row goes through two container types. The second half maps a large input with
 * uneven work to expose reordered results, then an empty one to show that the callback stays
 * untouched.
 */
#include "ui-kit/motion/collection_utils.h"

#include <QList>
#include <QString>
#include <QTest>

#include <atomic>
#include <limits>
#include <optional>
#include <vector>

using namespace tarvik;

// Needed for `addColumn` and `QFETCH` to carry the optional through a QVariant.
Q_DECLARE_METATYPE(std::optional<qint64>)

class CollectionUtilsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nearest_data()
    {
        constexpr qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        QTest::addColumn<QList<qint64>>("values");
        QTest::addColumn<qint64>("target");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("empty") << QList<qint64>{} << qint64(5) << std::optional<qint64>();
        QTest::newRow("tie goes to the first") << QList<qint64>{3, 7} << qint64(5) << std::optional<qint64>(3);
        // Both values lie 2 away from 5, so list order decides, not the smaller number.
        QTest::newRow("tie, other order") << QList<qint64>{7, 3} << qint64(5) << std::optional<qint64>(7);
        QTest::newRow("closest later") << QList<qint64>{30, 60, 15, 120} << qint64(50) << std::optional<qint64>(60);
        QTest::newRow("exact") << QList<qint64>{1, 2, 3} << qint64(2) << std::optional<qint64>(2);
        // Distances of 2^63 and more do not fit a signed difference.
        QTest::newRow("both ends, target 0") << QList<qint64>{lo, hi} << qint64(0) << std::optional<qint64>(hi);
        // Here hi - lo is 2^64 - 1, which wraps to -1 as a signed number and would beat the true
        // distance 0 of `lo`.
        QTest::newRow("far end") << QList<qint64>{hi, lo} << lo << std::optional<qint64>(lo);
        // From `hi`, -1 is 2^63 away and `lo` is 2^64 - 1 away, so the comparison has to be
        // unsigned.
        QTest::newRow("across the range") << QList<qint64>{lo, -1} << hi << std::optional<qint64>(-1);
    }
    void nearest()
    {
        QFETCH(QList<qint64>, values);
        QFETCH(qint64, target);
        QFETCH(std::optional<qint64>, expected);
        // The qualifier is required: inside the class, the test slot of the same name hides the
        // free function.
        QCOMPARE(tarvik::nearest(values, target), expected);
        const std::vector<std::int64_t> asVector(values.begin(), values.end());
        QCOMPARE(tarvik::nearest(asVector, target), expected);
    }

    void concurrentMapKeepsOrder()
    {
        std::vector<int> input(2000);
        for (int i = 0; i < int(input.size()); ++i)
            input[i] = i;
        const std::vector<QString> out = concurrentMap(input, [](int v) {
            // Uneven work so iterations finish out of order.
            volatile int spin = (v % 7) * 200;
            // `volatile` keeps the compiler from dropping this loop, which runs 0 to 1200 times
            // depending on v % 7.
            while (spin > 0)
                spin = spin - 1;
            return QString::number(v * 2);
        });
        // A failed QCOMPARE returns from the slot, so the indexed loop below can't read past a
        // short result.
        QCOMPARE(out.size(), input.size());
        for (int i = 0; i < int(out.size()); ++i)
            QCOMPARE(out[i], QString::number(i * 2));
    }

    void concurrentMapOfNothingRunsNothing()
    {
        std::atomic<int> calls = 0;
        const auto out = concurrentMap(QList<int>{}, [&](int v) {
            // Atomic because the callback may run on several threads at once.
            ++calls;
            return v;
        });
        QVERIFY(out.empty());
        QCOMPARE(calls.load(), 0);
    }
};

TARVIK_TEST_GUILESS_MAIN(CollectionUtilsTest)
#include "test_collection_utils.moc"

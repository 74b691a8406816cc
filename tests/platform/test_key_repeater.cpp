#include "platform/key_repeater.h"

#include <QTest>

using namespace tarvik;

// Repeats of a held key from presses and releases alone, on a clock the test gives.
class TestKeyRepeater : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repeatsAtDelayThenRate()
    {
        KeyRepeater r;
        r.setRates(660, 40);
        r.press(121, 1000);
        QCOMPARE(r.nextDue(), std::optional<std::int64_t>(1660));
        QCOMPARE(r.take(1659), std::nullopt);
        QCOMPARE(r.take(1660), std::optional<std::uint32_t>(121));
        QCOMPARE(r.take(1699), std::nullopt);
        QCOMPARE(r.take(1700), std::optional<std::uint32_t>(121));
        // A late wake-up gives one repeat, not a burst of the missed ones.
        QCOMPARE(r.take(2000), std::optional<std::uint32_t>(121));
        QCOMPARE(r.take(2000), std::nullopt);
        QCOMPARE(r.nextDue(), std::optional<std::int64_t>(2040));
    }

    void releaseOrAnotherKeyEndsRepeats()
    {
        KeyRepeater r;
        r.setRates(200, 33);
        r.press(121, 0);
        QVERIFY(!r.release(122));
        QVERIFY(r.nextDue().has_value());
        QVERIFY(r.release(121));
        QCOMPARE(r.nextDue(), std::nullopt);
        QCOMPARE(r.take(10000), std::nullopt);

        r.press(121, 0);
        r.cancel();
        QCOMPARE(r.take(10000), std::nullopt);
    }

    void repeatSwitchedOff()
    {
        KeyRepeater r;
        r.setRates(200, 0);
        r.press(121, 0);
        QCOMPARE(r.nextDue(), std::nullopt);
        QCOMPARE(r.take(10000), std::nullopt);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestKeyRepeater)
#include "test_key_repeater.moc"

/*
 * Checks how a pose from 0 to 1 turns into the five weights of a GlassMorph, and that the weights
 * then behave as plain vector data. Qt Test runs each private slot as a test, and fromPose_data
 * fills the table whose rows fromPose reads back by column name. The rows pin the stages of the
 * curve and the handling of bad poses, while the later tests cover arithmetic, equality, hashing
 * and clamping. The tests share no state.
 */
#include "notch/outline/glass_morph.h"
#include "outline_test_util.h"

#include <limits>

using tarvik::GlassMorph;

class TestGlassMorph : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromPose_data()
    {
        QTest::addColumn<double>("pose");
        QTest::addColumn<double>("bead");
        QTest::addColumn<double>("open");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("strip");
        QTest::addColumn<double>("peek");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();

        QTest::newRow("0") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 1.0;
        // The bead rises as t * t * (3 - 2t) with t = pose / 0.45, so t = 1/9 gives 0.0343 here.
        // The top weight is already full at 0.15, and the same curve with t = 0.05 / 0.15 = 1/3
        // gives 0.2593.
        QTest::newRow("0.05") << 0.05 << 0.0343 << 0.0 << 0.2593 << 0.2593 << 1.0;
        QTest::newRow("0.15") << 0.15 << 0.2593 << 0.0 << 1.0 << 1.0 << 1.0;
        QTest::newRow("0.3") << 0.3 << 0.7407 << 0.0 << 1.0 << 0.5 << 1.0;
        QTest::newRow("0.45") << 0.45 << 1.0 << 0.0 << 1.0 << 0.0 << 1.0;
        QTest::newRow("0.46") << 0.46 << 1.0 << 0.0 << 1.0 << 0.0 << 0.5;
        QTest::newRow("0.47") << 0.47 << 1.0 << 0.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("0.75") << 0.75 << 1.0 << 0.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("0.875") << 0.875 << 0.5 << 0.5 << 1.0 << 0.0 << 0.0;
        QTest::newRow("1") << 1.0 << 0.0 << 1.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("below 0 as 0") << -0.4 << 0.0 << 0.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("above 1 as 1") << 1.7 << 0.0 << 1.0 << 1.0 << 0.0 << 0.0;
        // A broken pose must not silently open the notch.
        QTest::newRow("NaN as closed") << nan << 0.0 << 0.0 << 0.0 << 0.0 << 1.0;
        // Infinity counts as broken and is not clamped: +inf gives the closed weights, while the
        // finite 1.7 above gives the open ones.
        QTest::newRow("+inf as closed") << inf << 0.0 << 0.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("-inf as closed") << -inf << 0.0 << 0.0 << 0.0 << 0.0 << 1.0;
    }

    void fromPose()
    {
        QFETCH(double, pose);
        const GlassMorph m = GlassMorph::fromPose(pose);
        QFETCH(double, bead);
        QFETCH(double, open);
        QFETCH(double, top);
        QFETCH(double, strip);
        QFETCH(double, peek);
        // The table holds four decimals, so the tolerance is half a unit of the last digit.
        COMPARE_NEAR(m.bead, bead, 5e-5);
        COMPARE_NEAR(m.open, open, 5e-5);
        COMPARE_NEAR(m.top, top, 5e-5);
        COMPARE_NEAR(m.strip, strip, 5e-5);
        COMPARE_NEAR(m.peek, peek, 5e-5);
    }

    void exactWeightsAtStageBoundaries()
    {
        const GlassMorph at015 = GlassMorph::fromPose(0.15);
        QCOMPARE(at015.bead, 7.0 / 27.0);
        QCOMPARE(at015.top, 1.0);
        QCOMPARE(at015.strip, 1.0);
        const GlassMorph at0875 = GlassMorph::fromPose(0.875);
        QCOMPARE(at0875.bead, 0.5);
        QCOMPARE(at0875.open, 0.5);
    }

    void beadPlusOpenIsTheRise()
    {
        // Runs from -0.2 to 1.2 so that poses beyond both ends are covered too.
        for (int i = -20; i <= 120; ++i) {
            const double x = i / 100.0;
            const GlassMorph m = GlassMorph::fromPose(x);
            const double t = std::clamp(x / 0.45, 0.0, 1.0);
            COMPARE_NEAR(m.bead + m.open, t * t * (3 - 2 * t), 1e-12);
            QVERIFY(m.bead + m.open <= 1.0);
        }
    }

    void vectorArithmetic()
    {
        const GlassMorph m{0.2, -0.5, 1.5, 0.75, 2.0};
        QCOMPARE(GlassMorph::zero() + m, m);
        QCOMPARE(m - m, GlassMorph::zero());
        QCOMPARE(m.scaled(0.5), (GlassMorph{0.1, -0.25, 0.75, 0.375, 1.0}));
        GlassMorph acc = m;
        // Doubling is exact in binary floating point, so taking m away once must give back m
        // without any rounding error.
        acc += m;
        acc -= m;
        QCOMPARE(acc, m);
        QCOMPARE(m.magnitudeSquared(), 0.04 + 0.25 + 2.25 + 0.5625 + 4.0);
    }

    void equalityAndHash()
    {
        // Zeros of either sign compare equal, so they must also hash alike or a hash lookup would
        // miss.
        const GlassMorph pos{0.0, 0.5, 0.0, 0.0, 1.0};
        const GlassMorph neg{-0.0, 0.5, -0.0, 0.0, 1.0};
        QCOMPARE(pos, neg);
        QCOMPARE(qHash(pos), qHash(neg));
        // The 0.5 has moved to the next field, so the hash must depend on the position of a value.
        QVERIFY(qHash(pos) != qHash(GlassMorph{0.0, 0.0, 0.5, 0.0, 1.0}));
        const GlassMorph withNaN{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0};
        QVERIFY(!(withNaN == withNaN));
    }

    void clampedWeights()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QCOMPARE((GlassMorph{-0.5, 1.5, nan, 0.25, 3}).clamped(),
                 (GlassMorph{0.0, 1.0, 0.0, 0.25, 1.0}));
    }
};

TARVIK_TEST_APPLESS_MAIN(TestGlassMorph)
#include "test_glass_morph.moc"

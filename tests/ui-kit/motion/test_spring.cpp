/*
 * Checks a damped spring's step response, which starts at 0 and heads for 1, and the timings
 * derived from it. Response and damping fraction give the coefficients; the settling duration and
 * first crossing are then verified by sampling `value` at those times. Degenerate parameters must
 * still give finite results.
 */
#include "ui-kit/motion/spring.h"

#include <QTest>

#include <cmath>

using tarvik::Spring;

class SpringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void coefficients()
    {
        const Spring s{0.5, 0.8};
        // For response 0.5 this is (4 * pi)^2, about 157.9, and the damping below is about 20.1:
        // the usual formulas for a unit mass.
        QVERIFY(qFuzzyCompare(s.stiffness(), std::pow(2 * M_PI / 0.5, 2)));
        QVERIFY(qFuzzyCompare(s.damping(), 4 * M_PI * 0.8 / 0.5));
    }

    void settlesWithinEpsilonAndNotBefore_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        // Fractions below 1 overshoot and swing around the target; 1 and above approach it without
        // overshoot. The rows cover both kinds.
        QTest::newRow("glass 0.6/0.6") << 0.6 << 0.6;
        QTest::newRow("bouncy 0.35/0.5") << 0.35 << 0.5;
        QTest::newRow("critical") << 0.5 << 1.0;
        QTest::newRow("overdamped") << 0.4 << 1.6;
    }
    void settlesWithinEpsilonAndNotBefore()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        const Spring s{response, damping};
        const double T = s.settlingDuration();
        QVERIFY(T > 0 && T < 10);
        // Samples three further seconds, so a duration that marks just one pass through the band
        // during a swing fails.
        for (double t = T; t < T + 3; t += 0.005)
            QVERIFY2(std::fabs(1 - s.value(t)) <= Spring::kSettleEpsilon + 1e-9, qPrintable(QString::number(t)));
        // Just before, the step is still visibly moving (or outside the band).
        bool outside = false;
        for (double t = 0; t < T * 0.9; t += 0.001)
            outside |= std::fabs(1 - s.value(t)) > Spring::kSettleEpsilon;
        QVERIFY(outside);
    }

    void pinnedSettlingOfTheGlassSpring()
    {
        // Several timings elsewhere wait on this value.
        QVERIFY(std::fabs(Spring{0.6, 0.6}.settlingDuration() - 1.13492) < 1e-4);
    }

    void firstCrossingReachesTheTarget()
    {
        const Spring s{0.6, 0.6};
        const double t = s.firstCrossing();
        QVERIFY(std::fabs(s.value(t) - 1.0) < 1e-9);
        // Slightly earlier the value must still be below the target; a later crossing on the way
        // back down would come from above and fail.
        QVERIFY(s.value(t * 0.98) < 1.0);
        // A critically damped spring doesn't reach 1 in finite time, so the settling duration
        // stands in for the crossing.
        QCOMPARE(Spring({0.5, 1.0}).firstCrossing(), Spring({0.5, 1.0}).settlingDuration());
    }

    void badParametersStayFinite_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::newRow("zero response") << 0.0 << 0.8;
        QTest::newRow("negative response") << -1.0 << 0.8;
        // NaN fails every ordered comparison, so a plain `response <= 0` check would let it
        // through.
        QTest::newRow("nan response") << std::nan("") << 0.8;
        QTest::newRow("no damping") << 0.5 << 0.0;
        QTest::newRow("nan damping") << 0.5 << std::nan("");
    }
    void badParametersStayFinite()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        const Spring s{response, damping};
        QVERIFY(std::isfinite(s.settlingDuration()));
        // An undamped spring would swing forever, so the duration needs an upper limit, 10
        // seconds.
        QVERIFY(s.settlingDuration() <= 10.0);
        QVERIFY(std::isfinite(s.value(0.3)));
        // Before the start the spring rests at 0, even with bad parameters.
        QCOMPARE(s.value(-1.0), 0.0);
    }
};

TARVIK_TEST_GUILESS_MAIN(SpringTest)
#include "test_spring.moc"

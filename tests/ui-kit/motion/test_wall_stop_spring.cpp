/*
 * Pins down how a WallStopSpring cuts a spring's motion off at its target, and which parameters
 * the named springs carry. The first tests sample animate() over time: it yields an offset while
 * the motion runs and an empty optional once it is over, with duration() as the border between the
 * two. The middle ones cover scaling, unusable responses, equality and hashing. The last ones look
 * springs up by name through SpringCurves::find() and compare them with the C++ constants, so that
 * both ways lead to the same motion.
 */
#include "ui-kit/motion/spring_curves.h"
#include "ui-kit/motion/springs.h"
#include "ui-kit/motion/wall_stop_spring.h"

#include <QPointF>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace tarvik;

// Lets a Spring travel through the data table of namedSprings() as a column of its own.
Q_DECLARE_METATYPE(tarvik::Spring)

class WallStopSpringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Below critical damping d the end is the first crossing of the target: (pi - acos(d)) / (w *
    // sqrt(1 - d * d)) with w = 2 * pi / response. For 0.55/0.8 that is 2.49809 / 6.8544 = 0.36445
    // s. Without damping it is a quarter of the response, 0.5 / 4 = 0.125 s, and negative damping
    // gives the same end. From critical damping on, the target isn't crossed, so the settling
    // duration ends the motion.
    void stopsAtTheWall_data()
    {
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<double>("end");  // < 0: the spring's settling duration
        QTest::addColumn<bool>("reachesTarget");
        QTest::newRow("close 0.55/0.8") << 0.55 << 0.8 << 0.364452 << true;
        QTest::newRow("glass 0.6/0.6") << 0.6 << 0.6 << 0.264312 << true;
        QTest::newRow("bouncy 0.55/0.42") << 0.55 << 0.42 << 0.193319 << true;
        QTest::newRow("no damping") << 0.5 << 0.0 << 0.125 << true;
        QTest::newRow("negative damping") << 0.5 << -0.3 << 0.125 << true;
        QTest::newRow("critical") << 0.5 << 1.0 << -1.0 << false;
        QTest::newRow("overdamped") << 0.4 << 1.6 << -1.0 << false;
    }
    void stopsAtTheWall()
    {
        QFETCH(double, response);
        QFETCH(double, damping);
        QFETCH(double, end);
        QFETCH(bool, reachesTarget);
        const WallStopSpring wall{Spring{response, damping}};
        if (end < 0)
            end = wall.spring.settlingDuration();
        // The expected ends are written with six decimals, so the comparison allows for their
        // rounding.
        QVERIFY2(std::fabs(wall.duration() - end) < 1e-5, qPrintable(QString::number(wall.duration(), 'g', 9)));

        double last = 0;
        for (double t = 0; t < end + 2.0; t += 0.0005) {
            const std::optional<double> offset = wall.animate(1.0, t);
            if (t < end - 1e-9) {
                QVERIFY2(offset, qPrintable(QString::number(t)));
                QVERIFY2(*offset >= 0 && *offset < 1.0, qPrintable(QString::number(t)));
                last = *offset;
            } else {
                // Finished for good, even when asked late (after a stalled frame).
                QVERIFY2(!offset, qPrintable(QString::number(t)));
            }
        }
        // last is the offset at most one 0.0005 s step before the end. An undamped spring with
        // response 0.5 meets the wall at 2 * pi / 0.5, about 12.6 per second, so that step costs
        // about 0.006 and last still clears 0.99. A spring that doesn't cross only has to be
        // within twice the settling tolerance.
        if (reachesTarget)
            QVERIFY(last > 0.99);
        else
            QVERIFY(last > 1.0 - 2 * Spring::kSettleEpsilon);
    }

    void startsAtRestAndScalesTheValue()
    {
        const WallStopSpring wall = wallStopClose;
        QCOMPARE(wall.animate(QPointF(10, -4), 0.0), std::optional<QPointF>(QPointF(0, 0)));
        // A time before the start counts as the start: the offset is zero, not an empty optional,
        // which would mean finished.
        QCOMPARE(wall.animate(5.0, -1.0), std::optional<double>(0.0));

        // 0.2 s lies before this spring's end at about 0.364 s, so the wall stop has to pass the
        // plain spring's progress and velocity through, scaled by the value. Both coordinates of a
        // point share the same progress.
        const double p = wall.spring.value(0.2);
        const std::optional<QPointF> mid = wall.animate(QPointF(10, -4), 0.2);
        QVERIFY(mid);
        QVERIFY(qFuzzyCompare(mid->x(), 10 * p) && qFuzzyCompare(mid->y(), -4 * p));
        QVERIFY(qFuzzyCompare(wall.velocity(-3.0, 0.2), -3.0 * wall.spring.velocity(0.2)));
    }

    void badResponseStillEnds_data()
    {
        QTest::addColumn<double>("response");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -0.5;
        QTest::newRow("nan") << std::nan("");
    }
    void badResponseStillEnds()
    {
        QFETCH(double, response);
        const WallStopSpring wall{Spring{response, 0.8}};
        // A response of zero, below zero or NaN must still give a finite, positive duration under
        // 10 ms. An animation waiting for the empty optional would otherwise run on forever.
        QVERIFY(std::isfinite(wall.duration()) && wall.duration() > 0 && wall.duration() < 0.01);
        QVERIFY(!wall.animate(1.0, 0.01));
    }

    void equalAndHashedThroughTheSpring()
    {
        const WallStopSpring a{Spring{0.55, 0.8}}, b{Spring{0.55, 0.8}}, c{Spring{0.55, 0.7}};
        QCOMPARE(a, b);
        QVERIFY(!(a == c));
        QCOMPARE(qHash(a, 7), qHash(b, 7));
        // The wrapper adds nothing of its own to the hash, so equal springs give equal hashes
        // under the same seed, as QSet requires.
        QCOMPARE(qHash(a), qHash(a.spring));
        const QSet<WallStopSpring> set{a, b, c};
        // a and b fall together and c differs in its damping, so three values leave two entries.
        QCOMPARE(set.size(), 2);
    }

    void namedSprings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Spring>("spring");
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::addColumn<bool>("wallStop");
        QTest::newRow("standard") << "standardSpring" << standardSpring << 0.5 << 0.85 << false;
        QTest::newRow("glass") << "glassSpring" << glassSpring << 0.6 << 0.6 << false;
        QTest::newRow("glass animation") << "glassSpringAnimation" << glassSpringAnimation << 0.6 << 0.6 << false;
        QTest::newRow("settle") << "settleSpring" << settleSpring << 0.66 << 0.78 << false;
        QTest::newRow("settle animation") << "settleSpringAnimation" << settleSpringAnimation << 0.66 << 0.78 << false;
        QTest::newRow("wall-stop close spring") << "wallStopCloseSpring" << wallStopCloseSpring << 0.55 << 0.8 << false;
        // Same parameters as the row above, but the name carries the wall stop. The flag is what
        // separates the two, and with it the duration expected in namedSprings().
        QTest::newRow("wall-stop close") << "wallStopClose" << wallStopClose.spring << 0.55 << 0.8 << true;
        QTest::newRow("gentle") << "gentleSpring" << gentleSpring << 0.5 << 0.8 << false;
        QTest::newRow("bouncy") << "bouncySpring" << bouncySpring << 0.55 << 0.42 << false;
        QTest::newRow("bouncy animation") << "bouncySpringAnimation" << bouncySpringAnimation << 0.55 << 0.42 << false;
        QTest::newRow("quick") << "quickSpring" << quickSpring << 0.3 << 0.7 << false;
    }
    void namedSprings()
    {
        QFETCH(QString, name);
        QFETCH(Spring, spring);
        QFETCH(double, response);
        QFETCH(double, damping);
        QFETCH(bool, wallStop);
        QCOMPARE(spring, (Spring{response, damping}));
        // The name QML animates with leads to the same spring.
        const std::optional<NamedSpring> named = SpringCurves::find(name);
        QVERIFY(named);
        QCOMPARE(named->spring, spring);
        QCOMPARE(named->wallStop, wallStop);
        // With the wall stop the motion ends at the first crossing, otherwise when the spring has
        // settled.
        QCOMPARE(named->duration(), wallStop ? WallStopSpring{spring}.duration() : spring.settlingDuration());
    }

    void unknownNameIsNoSpring()
    {
        // notchSpring picks between two springs and isn't the name of one, so the lookup finds
        // nothing, as for a null name.
        QVERIFY(!SpringCurves::find(QStringLiteral("notchSpring")));
        QVERIFY(!SpringCurves::find(QString()));
    }

    void notchSpringFollowsTheGlassSwitch()
    {
        QCOMPARE(notchSpring(true), (Spring{0.6, 0.6}));
        QCOMPARE(notchSpring(false), (Spring{0.5, 0.85}));
        SpringCurves springs;
        // The member notchSpring() returns a name and the free function a Spring. Looking the name
        // up closes the circle, so QML and C++ choose the same motion for the same switch.
        QCOMPARE(SpringCurves::find(springs.notchSpring(true))->spring, notchSpring(true));
        QCOMPARE(SpringCurves::find(springs.notchSpring(false))->spring, notchSpring(false));
    }
};

TARVIK_TEST_GUILESS_MAIN(WallStopSpringTest)
#include "test_wall_stop_spring.moc"

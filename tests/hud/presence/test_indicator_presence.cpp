/*
 * Takes an IndicatorPresence through showing an indicator and clearing it again, reading active,
 * closing, shown and presence at each stage. An empty QVariant passed to setIndicator is the
 * clear. The animation set before that call decides whether presence travels from 1 to 0 while
 * events run or drops to 0 inside the call.
 */
#include "hud/indicator_presence.h"
#include "panel/tarvik_state.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace tarvik;

// The notch keeps drawing the last indicator while the state's clear animation runs, and
// gives way at once to a clear without animation or to a new indicator.
class TestIndicatorPresence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closesAlongTheStatesSpring()
    {
        IndicatorPresence presence;
        const QVariant shown = QVariant::fromValue(Indicator(Indicator::Kind::volume, 0.3));
        presence.setIndicator(shown);
        QVERIFY(presence.active());
        QCOMPARE(presence.presence(), 1.0);

        QList<double> seen;
        // Connected once the indicator is up, so seen holds values from the closing alone.
        connect(&presence, &IndicatorPresence::presenceChanged, this, [&] { seen << presence.presence(); });
        presence.setAnimation(QVariant::fromValue(TarvikState::indicatorClearAnimation()));
        presence.setIndicator({});
        QVERIFY(presence.closing());
        QCOMPARE(presence.shown(), shown);

        // QTRY_VERIFY keeps the event loop running until active turns false or its timeout ends,
        // which gives the spring time to play.
        QTRY_VERIFY(!presence.active());
        QVERIFY(!presence.closing());
        QCOMPARE(presence.presence(), 0.0);
        // It moved through the spring: partway values, and the small overshoot of a spring
        // damped at 0.7 below the rest size.
        QVERIFY(std::any_of(seen.begin(), seen.end(), [](double p) { return p > 0.05 && p < 0.95; }));
        QVERIFY(*std::min_element(seen.begin(), seen.end()) < 0.0);
    }

    void clearsAtOnce_data()
    {
        QTest::addColumn<QVariant>("animation");
        QTest::newRow("no animation") << QVariant::fromValue(AnimationSpec{});
        QTest::newRow("nothing given") << QVariant();
        QTest::newRow("no spring") << QVariant::fromValue(AnimationSpec::of({0.0, 0.7}));
    }
    void clearsAtOnce()
    {
        QFETCH(QVariant, animation);
        IndicatorPresence presence;
        presence.setIndicator(QVariant::fromValue(Indicator(Indicator::Kind::brightness, 1.0)));
        presence.setAnimation(animation);
        // The spy starts after the first indicator, so a count of 1 means the clear was announced,
        // and just once.
        QSignalSpy shown(&presence, &IndicatorPresence::shownChanged);
        presence.setIndicator({});
        QVERIFY(!presence.active());
        QVERIFY(!presence.closing());
        QCOMPARE(presence.presence(), 0.0);
        QCOMPARE(shown.count(), 1);
    }

    void newIndicatorWhileClosingTakesOver()
    {
        IndicatorPresence presence;
        presence.setAnimation(QVariant::fromValue(TarvikState::indicatorClearAnimation()));
        presence.setIndicator(QVariant::fromValue(Indicator(Indicator::Kind::volume, 0.3)));
        presence.setIndicator({});
        // Waits until the closing is well under way: from below 0.9, the 1.0 checked further down
        // can only come from a jump back up.
        QTRY_VERIFY(presence.presence() < 0.9);

        const QVariant next = QVariant::fromValue(Indicator(Indicator::Kind::brightness, 0.6));
        presence.setIndicator(next);
        QVERIFY(!presence.closing());
        QCOMPARE(presence.shown(), next);
        QCOMPARE(presence.presence(), 1.0);
    }
};

TARVIK_TEST_GUILESS_MAIN(TestIndicatorPresence)
#include "test_indicator_presence.moc"

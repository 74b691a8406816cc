/*
 * Pins down the numeric behaviour of SmileSpring: its stiffness and damping constants, exact rest,
 * its approach to a target, its return after a kick, and the match between the eight-lane and the
 * scalar form. Each test sets value, target or velocity by hand and then calls step with a fixed
 * time, so the results are deterministic. Several checks compare doubles exactly, so even
 * reordering the arithmetic in step can break them.
 */
#include "onboarding/mascot/smile_spring.h"

#include <QTest>

#include <cstring>

using namespace tarvik;

class TestSmileSpring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void constantsOfTheLaw();
    void restStaysBitExact();
    void approach_data();
    void approach();
    void impulseReturns();
    void eightLanesEqualEightScalars();
};

void TestSmileSpring::constantsOfTheLaw()
{
    // One step of 1 s isolates k (pulled from rest) and c (coasting at unit velocity).
    SmileSpring<double> pulled(0.0, 0.35, 1.0);
    // With a pull of 1 over 1 s, the velocity gained is the stiffness itself: (2π / 0.35)² ≈
    // 322.27.
    pulled.target = 1.0;
    pulled.step(1.0);
    QVERIFY(pulled.velocity == 322.27279677026473);

    SmileSpring<double> coasting(0.0, 0.35, 1.0);
    coasting.velocity = 1.0;
    coasting.step(1.0);
    // Value and target are both 0, so damping alone acts: 2 · 1.0 · 2π / 0.35 ≈ 35.90 is taken
    // from the unit velocity.
    QVERIFY(coasting.velocity == 1.0 - 35.90391604102621);
}

void TestSmileSpring::restStaysBitExact()
{
    // 0.1 + 0.2 has no exact binary form, so a step that recomputed the value instead of adding
    // zero could show up in the last bit.
    SmileSpring<double> s(0.1 + 0.2, 0.07, 0.3);
    const double start = s.value;
    for (int i = 0; i < 5000; ++i) s.step(0.001);
    QVERIFY(std::memcmp(&s.value, &start, sizeof start) == 0);
    QVERIFY(s.velocity == 0.0);
}

void TestSmileSpring::approach_data()
{
    QTest::addColumn<double>("damping");
    QTest::addColumn<bool>("overshoots");
    QTest::newRow("critical") << 1.0 << false;
    QTest::newRow("overdamped") << 1.6 << false;
    QTest::newRow("underdamped") << 0.5 << true;
}

void TestSmileSpring::approach()
{
    QFETCH(double, damping);
    QFETCH(bool, overshoots);
    SmileSpring<double> s(0.0);
    s.retarget(1.0, 0.3, damping);
    double highest = 0.0;
    int crossings = 0;
    double previous = s.value;
    for (int i = 0; i < 4000; ++i) {
        s.step(0.001);
        highest = std::max(highest, s.value);
        // The product is negative only when the two samples lie on opposite sides of the target.
        if ((previous - 1.0) * (s.value - 1.0) < 0) ++crossings;
        previous = s.value;
    }
    QCOMPARE(highest > 1.0, overshoots);
    if (overshoots) QVERIFY2(crossings >= 2, "rings down around the target");
    QVERIFY(std::abs(s.value - 1.0) < 1e-3);
}

void TestSmileSpring::impulseReturns()
{
    SmileSpring<double> s(5.0, 0.3, 0.8);
    s.kick(100.0);
    double furthest = 5.0;
    for (int i = 0; i < 3000; ++i) {
        s.step(0.001);
        furthest = std::max(furthest, s.value);
    }
    QVERIFY(furthest > 6.0);
    // A kick changes the motion but not the target, which is why the spring comes back to 5.
    QCOMPARE(s.target, 5.0);
    QVERIFY(std::abs(s.value - 5.0) < 1e-3);
}

void TestSmileSpring::eightLanesEqualEightScalars()
{
    SmileSpring<SmileVec8> lanes;
    SmileSpring<double> scalars[8];
    for (int i = 0; i < 8; ++i) {
        const auto k = std::size_t(i);
        // The chained assignments give lane and scalar the very same double. Lane 0, for example,
        // starts at -3, heads for 10 and moves at -2.25.
        lanes.value.v[k] = scalars[i].value = i * 1.7 - 3;
        lanes.target.v[k] = scalars[i].target = 10.0 / (i + 1);
        lanes.velocity.v[k] = scalars[i].velocity = i % 2 ? 4.5 : -2.25;
    }
    lanes.response = 0.21;
    lanes.damping = 0.6;
    for (auto& s : scalars) {
        s.response = 0.21;
        s.damping = 0.6;
    }
    for (int n = 0; n < 700; ++n) {
        lanes.step(0.0009);
        for (auto& s : scalars) s.step(0.0009);
    }
    for (int i = 0; i < 8; ++i) {
        // Exact equality after 700 steps holds only if both forms round alike at each operation.
        QVERIFY(lanes.value.v[std::size_t(i)] == scalars[i].value);
        QVERIFY(lanes.velocity.v[std::size_t(i)] == scalars[i].velocity);
    }
}

TARVIK_TEST_APPLESS_MAIN(TestSmileSpring)
#include "test_smile_spring.moc"

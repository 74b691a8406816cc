/*
 * Pins down the arithmetic behind the stage with hand-worked numbers: where the gaze goes for a
 * pointer, how it moves per frame, how near a pointer is to a target, when an eye shape counts as
 * changed, and how strong the glow and wash are. The rules are free functions on plain values, so
 * the tests share no state and need no order. A slot ending in _data feeds rows to the slot of the
 * same name, which fetches the columns by name and type.
 */
#include "onboarding/mascot/smile_face.h"
#include "onboarding/mascot/stage_rules.h"

#include <QTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;
namespace R = StageRules;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
// The strict comparison is false for NaN, so a NaN on either side fails the check instead of
// slipping through.
bool near(double a, double b, double eps = 1e-9) { return std::abs(a - b) < eps; }
} // namespace

class TestStageRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lookAngle_data()
    {
        // The rows fit a sum of two parts: 0.65 times atan(delta / 260), with the arctangent held
        // at 0.4, plus a linear part that reaches 0.14 at the edge of the room. For 260 of 1000,
        // atan(1) is 0.785, held at 0.4, so the angle is 0.26 + 0.14 * 0.26 = 0.2964.
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("below");
        QTest::addColumn<double>("above");
        QTest::addColumn<double>("angle");
        QTest::newRow("260 of 1000") << 260.0 << 0.0 << 1000.0 << 0.65 * 0.4 + 0.13999999999999999 * 0.26;
        QTest::newRow("at the edge") << 1000.0 << 0.0 << 1000.0 << 0.26 + 0.13999999999999999;
        // A negative delta is measured against the room below, and the result takes its sign.
        QTest::newRow("mirrored below") << -260.0 << 1000.0 << 0.0 << -(0.65 * 0.4 + 0.13999999999999999 * 0.26);
        // The linear part divides by 260, not by the actual room of 50, which would give twice its
        // edge value. atan(100 / 260) is about 0.367, under the 0.4 limit, so this row also shows
        // the arctangent itself.
        QTest::newRow("little room counts as 260") << 100.0 << 0.0 << 50.0
                                                   << 0.65 * std::atan(100.0 / 260) + 0.13999999999999999 * 100 / 260;
        QTest::newRow("NaN") << kNaN << 0.0 << 1000.0 << 0.0;
    }
    void lookAngle()
    {
        QFETCH(double, delta);
        QFETCH(double, below);
        QFETCH(double, above);
        QFETCH(double, angle);
        QVERIFY2(near(R::lookAngle(delta, below, above), angle), qPrintable(QString::number(R::lookAngle(delta, below, above))));
    }

    // Qt's y grows downwards; the face's offsets and the gaze's tilt are y up.
    void directionsInQtSpace()
    {
        // The centre lies 100 points under the top of the screen, which the ceiling checks below
        // rely on. C is 410 / (1.15 * 56), about 6.37 face units per point.
        const QRectF screen(0, 0, 2000, 1200);
        const QPointF centre(1000, 100);
        const double C = R::faceUnitsPerPoint(56);
        // Pointer above the face: tilt negative; to its right: turn positive.
        QVERIFY(R::gazeTarget({1000, 50}, centre, screen).x < 0);
        QVERIFY(R::gazeTarget({1260, 100}, centre, screen).y > 0);
        // A pointer 10 points below the centre is 10 C lower on the face (y down).
        const SmileVec2 f = R::facePointer({1000, 110}, centre, C, {0, 0});
        // The face's own centre is (174, 178), so a pointer straight below it keeps x at 174.
        QVERIFY(near(f.x, 174) && near(f.y, 178 + 10 * C));
        // The face moved up by 30 units: the same pointer is 30 units further down on it.
        QVERIFY(near(R::facePointer({1000, 110}, centre, C, {0, 30}).y, f.y + 30));
        // The ceiling: room above the centre minus the top inset (32 without one).
        QVERIFY(near(R::ceiling(centre, screen, 0, C), C * (100 - 32)));
        // A given inset replaces the 32 and is not added to it: 62 points of room remain, not 30.
        QVERIFY(near(R::ceiling(centre, screen, 38, C), C * (100 - 38)));
        // The wash follows the face: up in face units is up on screen.
        const QRectF wash = R::washFrame(QRectF(0, 0, 560, 560), 1.0, {C * 10, C * 20}, C);
        // The offset is divided by C to get back to points, and y changes sign on the way.
        QVERIFY(near(wash.x(), 10) && near(wash.y(), -20));
    }

    void frameDt_data()
    {
        QTest::addColumn<double>("last");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("dt");
        // A last time of 0 stands for "no frame yet": the nominal 1/120 is used, not the
        // difference of 5000. Later gaps are kept between 0 and 0.1, so 0.5 becomes 0.1 and -1
        // becomes 0.
        QTest::newRow("first frame") << 0.0 << 5000.0 << 1.0 / 120;
        QTest::newRow("a stall") << 10.0 << 10.5 << 0.1;
        QTest::newRow("a clock going back") << 10.0 << 9.0 << 0.0;
        QTest::newRow("NaN clock") << 10.0 << kNaN << 1.0 / 120;
        // Infinity takes the nominal step like NaN, not the 0.1 limit that a long but finite gap
        // gets.
        QTest::newRow("infinite clock") << 10.0 << kInf << 1.0 / 120;
    }
    void frameDt()
    {
        QFETCH(double, last);
        QFETCH(double, now);
        QFETCH(double, dt);
        QCOMPARE(R::frameDt(last, now), dt);
    }

    void gazeSettlesOnItsTarget()
    {
        SmileVec2 angle, velocity;
        // stepGaze updates angle and velocity in place, so both must be carried from call to call.
        // The 240 steps cover 2 units of time, by which the spring has to be within 1e-4 of the
        // target.
        for (int i = 0; i < 240; ++i) R::stepGaze(angle, velocity, {0.2, -0.1}, 1.0 / 120);
        QVERIFY(near(angle.x, 0.2, 1e-4) && near(angle.y, -0.1, 1e-4));
        // One step of 1/120 is three sub-steps of the spring law.
        SmileVec2 a, v, a3, v3;
        R::stepGaze(a, v, {1, 0}, 1.0 / 120);
        for (int i = 0; i < 3; ++i) R::stepGaze(a3, v3, {1, 0}, 1.0 / 360);
        // The tolerance of 1e-15 asks for the same sub-steps, not merely a similar curve; a single
        // step of 1/120 would not pass.
        QVERIFY(near(a.x, a3.x, 1e-15));
    }

    void proximity_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<bool>("hasTarget");
        QTest::addColumn<bool>("invited");
        QTest::addColumn<double>("near");
        // The target spans x 100 to 200 and y 100 to 140. Nearness drops by 0.01 per unit of
        // distance: x = 50 is 50 away and gives 0.5, y = 240 is 100 away and gives 0. The edge
        // itself still counts as inside.
        QTest::newRow("inside") << QPointF(150, 120) << true << true << 1.0;
        QTest::newRow("on the edge") << QPointF(100, 120) << true << true << 1.0;
        QTest::newRow("50 outside") << QPointF(50, 120) << true << false << 0.5;
        QTest::newRow("100 outside") << QPointF(150, 240) << true << false << 0.0;
        QTest::newRow("no target") << QPointF(150, 120) << false << false << 0.0;
        QTest::newRow("NaN pointer") << QPointF(kNaN, 120) << true << false << 0.0;
    }
    void proximity()
    {
        QFETCH(QPointF, pointer);
        QFETCH(bool, hasTarget);
        QFETCH(bool, invited);
        // This local hides the helper near(), so the comparisons below use QCOMPARE.
        QFETCH(double, near);
        const auto p = R::proximity(pointer, hasTarget ? std::optional(QRectF(100, 100, 100, 40)) : std::nullopt);
        QCOMPARE(p.invited, invited);
        QCOMPARE(p.near, near);
        QVERIFY(!R::proximity({0, 0}, QRectF(kNaN, 0, 1, 1)).invited);
    }

    void shapeKey()
    {
        const auto eye = SmileFace::eye(SmileFace::Eye::open, 0);
        SmileFace::EyePieces moved = eye;
        // The key rounds to half units. Counted from a half-unit mark, 0.2 is 0.4 of a step and
        // rounds back, while 0.3 in total is 0.6 of a step and rounds on.
        moved[0][0] += 0.2;
        QCOMPARE(R::shapeKey(moved), R::shapeKey(eye));
        moved[0][0] += 0.1;  // 0.3 crosses a half-unit step
        QVERIFY(R::shapeKey(moved) != R::shapeKey(eye));
        SmileFace::EyePieces wild = eye;
        wild[0][1] = kNaN;
        // Huge but finite, so it is clamped and keeps its sign; the infinity below reads 0
        // instead.
        wild[0][2] = 1e300;
        wild[0][3] = -kInf;
        const auto key = R::shapeKey(wild);  // defined: clamped, non-finite reads 0
        QCOMPARE(key.size(), 24u);
        QVERIFY(key[1] == 0 && key[2] > 0 && key[3] == 0);
    }

    void glow_data()
    {
        QTest::addColumn<double>("glow");
        QTest::addColumn<double>("wash");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("halo");
        QTest::addColumn<double>("washAlpha");
        QTest::addColumn<double>("grow");
        // Opacity scales both alphas and is capped at 1, so 3.0 gives the same result as 1.0. A
        // wash above 1 no longer adds alpha but enlarges the frame, up to 1.4 at 2. A negative
        // glow counts as 0.
        QTest::newRow("glow 0") << 0.0 << 1.0 << 1.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("glow 1") << 1.0 << 1.0 << 1.0 << 0.85 / 1.4 << 1.0 << 1.0;
        QTest::newRow("glow 2") << 2.0 << 1.0 << 1.0 << 0.625 << 1.0 << 1.0;
        QTest::newRow("wash 2 grows") << 1.0 << 2.0 << 1.0 << 0.85 / 1.4 << 1.0 << 1.4;
        QTest::newRow("half faded") << 1.0 << 1.0 << 0.5 << 0.85 / 2.8 << 0.5 << 1.0;
        QTest::newRow("negative glow") << -1.0 << 0.0 << 1.0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("opacity above 1") << 1.0 << 1.0 << 3.0 << 0.85 / 1.4 << 1.0 << 1.0;
    }
    void glow()
    {
        QFETCH(double, glow);
        QFETCH(double, wash);
        QFETCH(double, opacity);
        QFETCH(double, halo);
        QFETCH(double, washAlpha);
        QFETCH(double, grow);
        const R::Glow g = R::glow(glow, wash, opacity, 1.0);
        QVERIFY(near(g.haloAlpha, halo));
        QVERIFY(near(g.washAlpha, washAlpha));
        QVERIFY(near(g.grow, grow));
    }

    void glowNumbers()
    {
        // Both radii are proportional to the height: 0.11 * 56 = 6.16 and 0.3 * 56 = 16.8.
        QVERIFY(near(R::haloBlurRadius(56), 6.16) && near(R::haloBloomRadius(56), 16.8));
        QVERIFY(near(R::haloBlurRadius(100), 11) && near(R::haloBloomRadius(100), 30));
        QCOMPARE(R::haloBlurRadius(0), 0.0);
        QCOMPARE(R::haloBlurRadius(kNaN), 0.0);
        QVERIFY(near(R::coreIntensity(1), 1.4) && near(R::coreIntensity(2), 2.8) && near(R::coreIntensity(0), 0));
        // Emission levels off at 0.6 from glow 1 on, while the core intensity above keeps rising
        // by 1.4 per unit.
        QVERIFY(near(R::glassEmission(0), 0.25) && near(R::glassEmission(1), 0.6) && near(R::glassEmission(2), 0.6));
        QCOMPARE(R::flicker(12.3, true), 1.0);
        QVERIFY(R::flicker(12.3, false) != 1.0);
        // The wash at 2: 1.4 times the bounds about their centre.
        const QRectF w = R::washFrame(QRectF(0, 0, 100, 100), 1.4, {}, 1);
        // Growing by 40 about the centre puts the left edge at -20 and leaves the centre at 50.
        QVERIFY(near(w.width(), 140) && near(w.center().x(), 50));
    }

    void stageHeights()
    {
        QVERIFY(near(1.15 * 56 * R::faceUnitsPerPoint(56), 410));
        // These heights must be refused because a scale derived from them by division would be
        // useless or not finite.
        for (double h : {0.0, -5.0, kNaN, kInf}) QVERIFY(!R::isStageHeight(h));
        QVERIFY(R::isStageHeight(56));
    }
};

// The class with Q_OBJECT lives in a .cpp, so its moc output is included after the class
// definition.
TARVIK_TEST_APPLESS_MAIN(TestStageRules)
#include "test_stage_rules.moc"

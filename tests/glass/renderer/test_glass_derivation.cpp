/*
 * Checks how a few dials in LiquidBasicSettings are turned into a full LiquidGlassSettings for a
 * surface. A table row carries two functions, one that changes the dials and one that reads a
 * single derived number, so one slot can cover unrelated fields. Further tests check that
 * untouched dials reproduce each surface's built-in settings, and that the monotone curve behind
 * the derivation neither falls back nor leaves its range.
 */
#include "glass/renderer/glass_derivation.h"
#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
using Dials = std::function<void(LiquidBasicSettings&)>;
using Read = std::function<double(const LiquidGlassSettings&)>;
} // namespace

// The aliases name two different std::function types, so each needs its own registration before it
// can be a table column.
Q_DECLARE_METATYPE(Dials)
Q_DECLARE_METATYPE(Read)

class TestGlassDerivation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void workedValues_data()
    {
        QTest::addColumn<LiquidSurface>("surface");
        QTest::addColumn<Dials>("dials");
        QTest::addColumn<Read>("read");
        QTest::addColumn<double>("expected");
        const Read inner = [](const auto& s) { return s.innerRefractionAmount; };
        const Read innerHeight = [](const auto& s) { return s.innerRefractionHeight; };
        const Read alphaA = [](const auto& s) { return s.highlightColorA.a; };
        // Builds a function that sets one dial through a pointer to member. It captures by copy
        // because the row is run long after this function has returned. It fits plain double
        // members; chromaticAberration is optional and colour alphas are nested, so those rows
        // write their own lambda.
        auto dial = [](double LiquidBasicSettings::*d, double v) { return Dials([=](auto& b) { b.*d = v; }); };
        using B = LiquidBasicSettings;
        const auto pane = LiquidSurface::pane, floatables = LiquidSurface::floatables,
                   selectors = LiquidSurface::selectors;

        QTest::newRow("pane frost 0.5") << pane << dial(&B::frost, 0.5)
                                        << Read([](const auto& s) { return s.backdropBlurRadius; }) << 8.75;
        QTest::newRow("pane refraction 0.23") << pane << dial(&B::refraction, 0.23) << inner << -43.266331148732554;
        QTest::newRow("pane refraction 1 inner") << pane << dial(&B::refraction, 1) << inner << -120.0;
        // At full refraction the pane's two amounts have the same size and opposite signs: -120
        // inside and 120 outside.
        QTest::newRow("pane refraction 1 outer") << pane << dial(&B::refraction, 1)
                                                 << Read([](const auto& s) { return s.outerRefractionAmount; }) << 120.0;
        // rimColor.a is set to 1 here and in the pane rows for rim 0 and rim 1, so the three
        // differ only in rimLight: 0.4 at 0, about 0.873 at 0.5 and the cap of 1 at 1.
        QTest::newRow("pane rim 0.5")
            << pane << Dials([](auto& b) { b.rimLight = 0.5; b.rimColor.a = 1; }) << alphaA << 0.8732739301935446;
        // The thickness rows pin a bent curve. A straight line from 4.138 at 0 to 46.550 at 1
        // would give about 17.29 at 0.31 and 38.07 at 0.8, while the expected heights are 5.64 and
        // 21.96.
        QTest::newRow("floatables thickness 1") << floatables << dial(&B::thickness, 1) << innerHeight << 46.54974737731365;
        QTest::newRow("floatables thickness 0") << floatables << dial(&B::thickness, 0) << innerHeight << 4.13775532242788;
        QTest::newRow("floatables thickness 0.31") << floatables << dial(&B::thickness, 0.31) << innerHeight
                                                   << 5.640689864471531;
        QTest::newRow("floatables thickness 0.8") << floatables << dial(&B::thickness, 0.8) << innerHeight
                                                  << 21.95709590254148;
        // From here to the infinity row the dial is limited to 0 to 1 before the curve is applied,
        // so the results equal those at the ends.
        QTest::newRow("floatables thickness 1.5 acts as 1") << floatables << dial(&B::thickness, 1.5) << innerHeight
                                                            << 46.54974737731365;
        QTest::newRow("floatables thickness -0.5 acts as 0") << floatables << dial(&B::thickness, -0.5) << innerHeight
                                                             << 4.13775532242788;
        // NaN needs its own handling: it compares false with both limits, so a plain clamp would
        // let it through into the height.
        QTest::newRow("floatables thickness NaN acts as 0") << floatables << dial(&B::thickness, kNaN) << innerHeight
                                                            << 4.13775532242788;
        QTest::newRow("floatables thickness inf acts as 1") << floatables << dial(&B::thickness, kInf) << innerHeight
                                                            << 46.54974737731365;
        QTest::newRow("floatables rim 0.5")
            << floatables << Dials([](auto& b) { b.rimLight = 0.5; b.rimColor.a = 1; }) << alphaA << 0.8437179487179487;
        QTest::newRow("rim 1 caps the alpha at 1")
            << pane << Dials([](auto& b) { b.rimLight = 1; b.rimColor.a = 1; }) << alphaA << 1.0;
        QTest::newRow("rim 0 gives 0.4")
            << pane << Dials([](auto& b) { b.rimLight = 0; b.rimColor.a = 1; }) << alphaA << 0.4;
        QTest::newRow("selectors aberration 0.5 amount")
            << selectors << Dials([](auto& b) { b.chromaticAberration = 0.5; })
            << Read([](const auto& s) { return *s.aberrationAmount; }) << 6.0;
        QTest::newRow("selectors aberration 0.5 height")
            << selectors << Dials([](auto& b) { b.chromaticAberration = 0.5; })
            << Read([](const auto& s) { return *s.aberrationHeight; }) << 6.465242691293563;
        // The same factor of 12 fits this row and the one at 0.5: 12 × 0.4 = 4.8 and 12 × 0.5 = 6.
        // An absent dial is thus a setting of its own and does not mean no aberration.
        QTest::newRow("selectors absent aberration counts 0.4")
            << selectors << Dials([](auto& b) { b.chromaticAberration.reset(); })
            << Read([](const auto& s) { return *s.aberrationAmount; }) << 4.8;
        // The amount is negative here, whereas the pane's outer amount at full refraction is
        // positive. Each surface has its own values, so a sign cannot be carried over from one to
        // another.
        QTest::newRow("selectors outer amount flat below neutral")
            << selectors << dial(&B::refraction, 0.2) << Read([](const auto& s) { return s.outerRefractionAmount; })
            << -24.0;
        QTest::newRow("pane vibrancy keeps a reference above the range")
            << pane << dial(&B::vibrancy, 1) << Read([](const auto& s) { return s.shadowVibrancyContribution; }) << 1.0;
        // This row and the next fix the threshold: an alpha of exactly 0.004 still counts as no
        // tint and 0.0041 turns it on. NaN must land on the disabled side.
        QTest::newRow("tint alpha 0.004 disables")
            << pane << Dials([](auto& b) { b.tint.a = 0.004; }) << Read([](const auto& s) { return double(s.faceTintEnabled); })
            << 0.0;
        QTest::newRow("tint alpha 0.0041 enables")
            << pane << Dials([](auto& b) { b.tint.a = 0.0041; })
            << Read([](const auto& s) { return double(s.faceTintEnabled); }) << 1.0;
        QTest::newRow("NaN tint alpha disables")
            << pane << Dials([](auto& b) { b.tint.a = kNaN; }) << Read([](const auto& s) { return double(s.faceTintEnabled); })
            << 0.0;
    }
    void workedValues()
    {
        QFETCH(LiquidSurface, surface);
        QFETCH(Dials, dials);
        QFETCH(Read, read);
        QFETCH(double, expected);
        // Every row starts from fresh defaults of its surface, so dials the row does not touch
        // stay neutral. The same surface must then go to glassSettings(), since the curves depend
        // on it.
        LiquidBasicSettings b = LiquidBasicSettings::defaults(surface);
        dials(b);
        const double got = read(b.glassSettings(surface));
        // A NaN result fails too, because its comparison is false. The message prints 17 digits so
        // a new value can be compared in full.
        QVERIFY2(std::fabs(got - expected) <= 1e-9, qPrintable(QString::number(got, 'g', 17)));
    }

    void neutralDialsGiveTheBuiltInLook_data()
    {
        QTest::addColumn<LiquidSurface>("surface");
        // True where the built-in settings have no aberration angle, so that the derivation has to
        // add one.
        QTest::addColumn<bool>("angleAdded");
        QTest::newRow("pane") << LiquidSurface::pane << false;
        QTest::newRow("selectors") << LiquidSurface::selectors << false;
        QTest::newRow("floatables") << LiquidSurface::floatables << true;
        QTest::newRow("track") << LiquidSurface::track << true;
    }
    void neutralDialsGiveTheBuiltInLook()
    {
        QFETCH(LiquidSurface, surface);
        QFETCH(bool, angleAdded);
        LiquidGlassSettings expected = LiquidGlassSettings::defaults(surface);
        // Seven optional fields always come out present.
        expected.blurOpacity3 = expected.blurOpacity3.value_or(0.022);
        // value_or() fills in a number only where the surface's defaults leave the field empty; a
        // value already present must come through the derivation unchanged.
        expected.blurOpacity4 = expected.blurOpacity4.value_or(0.146);
        expected.shadowBlurRadius = expected.shadowBlurRadius.value_or(0);
        expected.aberrationAmount = expected.aberrationAmount.value_or(6);
        expected.aberrationHeight = expected.aberrationHeight.value_or(12);
        expected.aberrationOffset = expected.aberrationOffset.value_or(1);
        // Has to run before the next statement, which fills the angle in and would make
        // has_value() true for every surface.
        QCOMPARE(!expected.aberrationAngle.has_value(), angleAdded);
        expected.aberrationAngle = expected.aberrationAngle.value_or(1.5707963267948966);
        const LiquidGlassSettings got = LiquidBasicSettings::defaults(surface).glassSettings(surface);
        // Compared with ==, not with the 1e-9 of workedValues: neutral dials must give back the
        // built-in numbers themselves.
        QVERIFY(got == expected);
    }

    void monotoneCurvesDoNotOvershoot()
    {
        using glass_derivation::CurveMode;
        // Starting at minus infinity lets the first sample pass the order check whatever its
        // value.
        double last = -kInf;
        for (int i = 0; i <= 100; ++i) {
            // 0, 9 and 10 are spaced very unevenly, the kind of input where an ordinary cubic
            // swings past its end values. The 101 samples include both ends of the dial and may
            // repeat a value but not fall.
            const double v = glass_derivation::dialCurve(CurveMode::monotoneCubic, i / 100.0, 0.3, 0, 9, 10);
            QVERIFY(v >= last && v >= 0 && v <= 10);
            last = v;
        }
    }
};

TARVIK_TEST_APPLESS_MAIN(TestGlassDerivation)
#include "test_glass_derivation.moc"

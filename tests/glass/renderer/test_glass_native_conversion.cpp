/*
 * Checks how LiquidGlassSettings::nativeParams() turns a settings record into the plain numbers
 * and colours of NativeGlassParams. The tests cover the values used for unset optional fields, the
 * clamping of bad numbers, the handling of colours, and the scaling applied when a height is
 * passed. Most of them walk NativeGlassParams::numberFields(), whose entries pair a name with a
 * pointer to member, so every numeric field can be reached by one loop.
 */
#include "glass/renderer/liquid_glass_settings.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;

// Tells whether a field is in the height-scaled list. Pointers to members can be compared for
// equality but not ordered, so the list is searched from front to back.
bool scaled(NativeGlassParams::Number f)
{
    const auto& list = LiquidGlassSettings::heightScaledFields();
    return std::find(list.begin(), list.end(), f) != list.end();
}

LiquidGlassSettings allUnset()
{
    // A default record may already hold values, so each optional is cleared explicitly. An
    // optional field added later has to be listed here as well to be tested as unset.
    LiquidGlassSettings s;
    for (auto f : {&LiquidGlassSettings::backdropZoom, &LiquidGlassSettings::refractionDistance0,
                    &LiquidGlassSettings::refractionDistance1, &LiquidGlassSettings::refractionOpacity,
                    &LiquidGlassSettings::bleedColorMatrixBlack, &LiquidGlassSettings::bleedColorMatrixWhite,
                    &LiquidGlassSettings::bleedColorMatrixSaturation, &LiquidGlassSettings::shadowBlurRadius,
                    &LiquidGlassSettings::shadowOffsetX, &LiquidGlassSettings::shadowOffsetY,
                    &LiquidGlassSettings::shadowHeight, &LiquidGlassSettings::shadowDistanceOffset,
                    &LiquidGlassSettings::shadowRadius, &LiquidGlassSettings::blurOpacity3,
                    &LiquidGlassSettings::blurOpacity4, &LiquidGlassSettings::aberrationAmount,
                    &LiquidGlassSettings::aberrationHeight, &LiquidGlassSettings::aberrationOffset,
                    &LiquidGlassSettings::aberrationAngle})
        (s.*f).reset();
    // Reset on its own because the braced list above needs pointers of one single type, and this
    // member has another.
    s.blurDistances.reset();
    return s;
}
} // namespace

class TestGlassNativeConversion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unsetFieldsTakeTheConversionsOwnValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("expected");
        // The names are those of the native fields, so the one blurDistances setting shows up as
        // separate numbers such as blurDistance0. A name must match the field table exactly, since
        // only a matching field is compared.
        const std::pair<const char*, double> rows[] = {
            {"backdropZoom", 1},          {"shadowBlurRadius", 34},      {"shadowOffsetX", 0},
            {"shadowOffsetY", 8},         {"shadowHeight", 0},           {"shadowDistanceOffset", 0},
            {"shadowRadius", 24},         {"refractionDistance0", -1},   {"refractionDistance1", -0.5},
            {"refractionOpacity", 1},     {"blurOpacity3", 0.022},       {"blurOpacity4", 0.146},
            {"bleedColorMatrixBlack", 0}, {"bleedColorMatrixWhite", 0.5}, {"bleedColorMatrixSaturation", 1},
            {"aberrationAmount", 6},      {"aberrationHeight", 12},      {"aberrationOffset", 1},
            {"aberrationAngle", std::numbers::pi / 2}, {"blurDistance0", -35}, {"blurDistance3", -0.75},
        };
        for (const auto& [name, value] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << value;
    }
    void unsetFieldsTakeTheConversionsOwnValues()
    {
        QFETCH(QString, field);
        QFETCH(double, expected);
        const NativeGlassParams p = allUnset().nativeParams();
        for (const auto& f : NativeGlassParams::numberFields())
            if (field == QLatin1String(f.name))
                QCOMPARE(p.*f.member, expected);
    }

    void clampsAndColours()
    {
        LiquidGlassSettings s;
        s.shadowRadius = -5;
        s.innerRefractionHeight = kNaN;
        s.innerRefractionAmount = -30;
        s.bleedHeight = -0.0;
        s.faceTint = {1.2, 0.5, 0, 0.3, GlassRGBA::Space::extendedP3};
        NativeGlassParams p = s.nativeParams();
        QCOMPARE(p.shadowRadius, 0.0);
        QCOMPARE(p.innerRefractionHeight, 0.0);
        // The height became 0, yet the amount stays at -30. GlassAspect::full() differs here: it
        // drops the inner amount together with the height.
        QCOMPARE(p.innerRefractionAmount, -30.0);
        // The sign bit is read directly because -0.0 == 0.0 is true and an ordinary comparison
        // could not tell them apart.
        QVERIFY(std::signbit(p.bleedHeight)); // -0 is kept
        QVERIFY(p.faceTint && *p.faceTint == GlassColor::rgb(GlassColorSpace::extendedDisplayP3, 1.2, 0.5, 0, 0.3));
        QVERIFY(p.highlightColorA == s.highlightColorA.cgColor());

        // The flag alone decides: the tint colour is still set in the record, but the result has
        // none.
        s.faceTintEnabled = false;
        QVERIFY(!s.nativeParams().faceTint);
    }

    // Each height scales exactly the 23 size-like fields and nothing else.
    void heightScaling_data()
    {
        QTest::addColumn<double>("height");
        // The factor is sqrt(height / 42), with the height capped at 157 and the result not below
        // 0.5. So 84 gives sqrt(2), 157 gives about 1.933, and 10 would give 0.488 and is raised
        // to 0.5. At 42.05 the factor would be about 1.0006, which is close enough to 1 to be left
        // out. NaN takes the lower limit.
        QTest::addColumn<double>("k");
        QTest::newRow("42") << 42.0 << 1.0;
        QTest::newRow("42.05 stays unscaled") << 42.05 << 1.0;
        QTest::newRow("84") << 84.0 << std::sqrt(2.0);
        QTest::newRow("168 caps at 157") << 168.0 << 1.933415433396361;
        QTest::newRow("1000 caps at 157") << 1000.0 << 1.933415433396361;
        QTest::newRow("10") << 10.0 << 0.5;
        QTest::newRow("0") << 0.0 << 0.5;
        QTest::newRow("-1") << -1.0 << 0.5;
        QTest::newRow("NaN") << kNaN << 0.5;
        QTest::newRow("largest finite") << std::numeric_limits<double>::max() << 1.933415433396361;
    }
    void heightScaling()
    {
        QFETCH(double, height);
        QFETCH(double, k);
        LiquidGlassSettings s = LiquidGlassSettings::defaults(LiquidSurface::pane);
        // Left unset, this offset would convert to 0, and 0 times any factor is still 0, which
        // would hide whether the field is scaled.
        s.shadowOffsetX = 3;
        s.aberrationOffset = 2;
        const NativeGlassParams base = s.nativeParams();
        const NativeGlassParams p = s.nativeParams(height);
        for (const auto& f : NativeGlassParams::numberFields()) {
            const double expected = scaled(f.member) && k != 1.0 ? base.*f.member * k : base.*f.member;
            // The tolerance grows with the expected value but does not shrink below 1e-12, so
            // fields near 0 are not held to an impossible precision.
            QVERIFY2(std::fabs(p.*f.member - expected) <= 1e-12 * std::max(1.0, std::fabs(expected)), f.name);
        }
        QVERIFY(p.faceTint == base.faceTint);
    }

    void conversionsOfOneRecordAreEqual()
    {
        const auto s = LiquidGlassSettings::defaults(LiquidSurface::floatables);
        QVERIFY(s.nativeParams(60) == s.nativeParams(60));
        // The factors are about 1.195 for 60 and 0.845 for 30, both clear of the limits. Two
        // heights above 157 would share one factor and could not show a difference.
        QVERIFY(!(s.nativeParams(60) == s.nativeParams(30)));
    }
};

TARVIK_TEST_APPLESS_MAIN(TestGlassNativeConversion)
#include "test_glass_native_conversion.moc"

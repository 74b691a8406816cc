/*
 * Checks how GlassAspect turns either a handful of knobs or a full parameter block into
 * NativeGlassParams. The knob rows change a default Simple, convert it and hand the result to a
 * check stored in the row; the full-block rows overwrite one field by name and look at how it is
 * sanitised. Separate tests cover the piecewise knob function, the conversion of colours to
 * extended linear Display P3 and the cache of converted colours. That cache outlives a single
 * test, so its test cannot assume that it starts empty.
 */
#include "glass/renderer/glass_aspect.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include "non_finite.h"

using namespace tarvik;
using glass_aspect::glassKnob;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
using Check = std::function<void(const NativeGlassParams&)>;
using Knobs = std::function<void(GlassAspect::Simple&)>;
// Expectations written against the base follow it when its numbers change, so the rows test the
// knob's effect and not the base itself.
const NativeGlassParams& D() { return NativeGlassParams::aspectBase(); }

// For results that pass through a few additions and multiplications, where exact equality would be
// too strict. A NaN on either side gives false.
bool near(double a, double b) { return std::fabs(a - b) < 1e-12; }

// Puts the converted components back into a GlassColor, so the caller can compare them index by
// index with the colour it started from.
GlassColor srgbComponentsOf(const GlassColor& c)
{
    const auto s = c.srgbComponents();
    return GlassColor::rgb(GlassColorSpace::srgb, s[0], s[1], s[2], s[3]);
}
} // namespace

Q_DECLARE_METATYPE(Knobs)
Q_DECLARE_METATYPE(Check)

class TestGlassAspect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knob_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("expected");
        // The arguments after t are the results at 0, 0.5 and 1, with a straight line between
        // neighbours. At 0.25 that is 2 + (5 - 2) × 0.5 = 3.5, and at 0.75 it is 5 + (20 - 5) ×
        // 0.5 = 12.5. NaN gives the middle, unlike the thickness dial of the derivation, where it
        // counts as 0.
        QTest::newRow("NaN is the middle") << kNaN << 5.0;
        QTest::newRow("below 0") << -3.0 << 2.0;
        QTest::newRow("-inf") << -kInf << 2.0;
        QTest::newRow("+inf") << kInf << 20.0;
        QTest::newRow("middle") << 0.5 << 5.0;
        QTest::newRow("quarter") << 0.25 << 3.5;
        QTest::newRow("three quarters") << 0.75 << 12.5;
    }
    void knob()
    {
        QFETCH(double, t);
        QFETCH(double, expected);
        QCOMPARE(glassKnob(t, 2, 5, 20), expected);
    }

    // The three values may also fall: 1 + (0.75 - 1) × 0.5 = 0.875. The limits therefore have to
    // be applied to t, as clamping the result between the first and last value would assume that
    // they rise.
    void fallingKnob() { QCOMPARE(glassKnob(0.75, 1.5, 1, 0.75), 0.875); }

    void neutralKnobsGiveTheBaseWithoutTint()
    {
        const NativeGlassParams p = GlassAspect::simple({}).nativeParams();
        // The raw base is not what a conversion returns. It first has its colours moved to the
        // extended range and is then sanitised, so the expectation takes the same two steps.
        NativeGlassParams expected =
            glass_aspect::sanitized(glass_aspect::withExtendedRangeColors(NativeGlassParams::aspectBase()));
        // A tint in the base must not show through: with no tint knob set, the result has none.
        expected.faceTint.reset();
        QVERIFY(p == expected);
    }

    void simpleKnobs_data()
    {
        QTest::addColumn<Knobs>("knobs");
        QTest::addColumn<Check>("check");
        QTest::newRow("blur 1 reaches the floor of 14")
            << Knobs([](auto& s) { s.blur = 1; }) << Check([](const auto& p) { QCOMPARE(p.backdropBlurRadius, 14.0); });
        QTest::newRow("distortion 0 zeroes both amounts") << Knobs([](auto& s) { s.distortion = 0; })
                                                           << Check([](const auto& p) {
                                                                  QCOMPARE(p.innerRefractionAmount, 0.0);
                                                                  QCOMPARE(p.outerRefractionAmount, 0.0);
                                                              });
        // Depth acts on the two heights alone. Its lowest setting leaves a quarter of each, and
        // the inner amount stays as it was.
        QTest::newRow("depth 0 quarters the heights") << Knobs([](auto& s) { s.depth = 0; })
                                                       << Check([](const auto& p) {
                                                              QCOMPARE(p.innerRefractionHeight, D().innerRefractionHeight / 4);
                                                              QCOMPARE(p.outerRefractionHeight, D().outerRefractionHeight / 4);
                                                              QCOMPARE(p.innerRefractionAmount, D().innerRefractionAmount);
                                                          });
        // The argument is the brightness after limiting to -1 to 1, with NaN counted as 0. Both
        // ends move by the same g × span, so their distance is kept. With black at 0 and white at
        // 0.5, for example, g = 1 gives -0.5 and 0.
        auto brightness = [](double g) {
            return Check([g](const NativeGlassParams& p) {
                const double span = D().faceColorMatrixWhite - D().faceColorMatrixBlack;
                QVERIFY(near(p.faceColorMatrixBlack, D().faceColorMatrixBlack - g * span));
                QVERIFY(near(p.faceColorMatrixWhite, D().faceColorMatrixWhite - g * span));
            });
        };
        QTest::newRow("brightness 2 acts as 1") << Knobs([](auto& s) { s.brightness = 2; }) << brightness(1);
        QTest::newRow("brightness -5 acts as -1") << Knobs([](auto& s) { s.brightness = -5; }) << brightness(-1);
        QTest::newRow("brightness NaN changes nothing") << Knobs([](auto& s) { s.brightness = kNaN; }) << brightness(0);
        QTest::newRow("NaN rim angle keeps the base's")
            << Knobs([](auto& s) { s.rim.angle = kNaN; })
            << Check([](const auto& p) { QCOMPARE(p.highlightAngle, D().highlightAngle); });
        // At softness 0 the curvature grows to one and a half times the base, while the spread is
        // capped at 1.2: a base spread already below that is kept, not widened.
        QTest::newRow("softness 0 curves up") << Knobs([](auto& s) { s.rim.softness = 0; })
                                               << Check([](const auto& p) {
                                                      QCOMPARE(p.highlightCurvature, 1.5 * D().highlightCurvature);
                                                      QCOMPARE(p.highlightSpread, std::min(D().highlightSpread, 1.2));
                                                  });
        QTest::newRow("rim tint wins over aberration")
            << Knobs([](auto& s) {
                   s.rim.tint = GlassColor::rgb(GlassColorSpace::srgb, 1, 0, 0, 1);
                   s.chromaticAberration = 1;
               })
            << Check([](const auto& p) {
                   // Aberration at 1 would give the two highlights different colours, so equality
                   // shows that the rim tint replaced both.
                   QVERIFY(p.highlightColorA == p.highlightColorB);
                   QCOMPARE(p.highlightColorA.space, GlassColorSpace::extendedLinearDisplayP3);
                   // The stored colour is in linear P3, where sRGB red is not (1, 0, 0). It is
                   // converted back before the comparison, hence the tolerance.
                   const auto s = p.highlightColorA.srgbComponents();
                   QVERIFY(std::fabs(s[0] - 1) < 1e-9 && std::fabs(s[1]) < 1e-9 && std::fabs(s[2]) < 1e-9);
               });
        QTest::newRow("aberration 1 shifts the highlights")
            << Knobs([](auto& s) { s.chromaticAberration = 1; })
            << Check([](const auto& p) {
                   // White in linear light: the factors apply to the components as they are.
                   const auto& a = p.highlightColorA.components;
                   const auto& b = p.highlightColorB.components;
                   // Ratios are compared, so the overall strength of the highlight does not
                   // matter. In A, green is 0.65 and blue 0.45 of red; in B, red is 0.45 and green
                   // 0.85 of blue.
                   QVERIFY(std::fabs(a[1] / a[0] - 0.65) < 1e-9 && std::fabs(a[2] / a[0] - 0.45) < 1e-9);
                   QVERIFY(std::fabs(b[0] / b[2] - 0.45) < 1e-9 && std::fabs(b[1] / b[2] - 0.85) < 1e-9);
               });
        // A tint that cannot be converted is dropped as a whole; no colour with a NaN component
        // reaches the parameters.
        QTest::newRow("NaN tint gives none")
            << Knobs([](auto& s) { s.tint = GlassColor::rgb(GlassColorSpace::srgb, kNaN, 0, 0, 1); })
            << Check([](const auto& p) { QVERIFY(!p.faceTint); });
    }
    void simpleKnobs()
    {
        QFETCH(Knobs, knobs);
        QFETCH(Check, check);
        GlassAspect::Simple s;
        knobs(s);
        // A failing QCOMPARE inside the check returns from the lambda alone, though the test is
        // still marked as failed. The call therefore comes last, with nothing after it that relies
        // on the check having passed.
        check(GlassAspect::simple(s).nativeParams());
    }

    void fullBlocksAreSanitised_data()
    {
        QTest::addColumn<Knobs>("unused");
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        // Cells have to be streamed in the order the columns were added, each with its column's
        // type; this helper keeps that order in one place.
        auto row = [](const char* name, const char* field, double value, Check check) {
            QTest::newRow(name) << Knobs() << check << QString::fromLatin1(field) << value;
        };
        row("NaN aberration angle", "aberrationAngle", kNaN,
            [](const auto& p) { QCOMPARE(p.aberrationAngle, std::numbers::pi / 2); });
        // The sign is dropped, not the value: -0.3 becomes 0.3, whereas a negative height becomes
        // 0.
        row("negative aberration amount", "aberrationAmount", -0.3, [](const auto& p) { QCOMPARE(p.aberrationAmount, 0.3); });
        // Height and amount are linked in this direction: once the height is brought to 0, the
        // amount goes to 0 with it.
        row("negative inner height drops the amount", "innerRefractionHeight", -4, [](const auto& p) {
            QCOMPARE(p.innerRefractionHeight, 0.0);
            QCOMPARE(p.innerRefractionAmount, 0.0);
        });
        // The link does not work the other way. An infinite amount becomes 0, but the outer height
        // still comes out as 5.
        row("infinite outer amount", "outerRefractionAmount", kInf, [](const auto& p) {
            QCOMPARE(p.outerRefractionAmount, 0.0);
            QCOMPARE(p.outerRefractionHeight, 5.0);
        });
        row("infinite aberration offset", "aberrationOffset", -kInf, [](const auto& p) { QCOMPARE(p.aberrationOffset, 0.0); });
    }
    void fullBlocksAreSanitised()
    {
        QFETCH(Check, check);
        QFETCH(QString, field);
        QFETCH(double, value);
        NativeGlassParams p;
        // A known non-zero amount, so the negative-height row sees 12 brought to 0 and not a value
        // that was 0 all along. It is set before the loop, so a row could still override it.
        p.innerRefractionAmount = 12;
        // Finds the member through the field table. A name that matches no entry changes nothing,
        // so the text in a row must equal the table's name exactly.
        for (const auto& f : NativeGlassParams::numberFields())
            if (field == QLatin1String(f.name))
                p.*f.member = value;
        check(GlassAspect::full(p).nativeParams());
    }

    void extendedRangeConversion()
    {
        const auto linearP3 = GlassColor::rgb(GlassColorSpace::extendedLinearDisplayP3, 0.2, 1.4, -0.1, 0.5);
        // A colour already in the target space comes back unchanged, with 1.4 and -0.1 intact. The
        // comparison also fails if the returned optional is empty.
        QVERIFY(glass_aspect::convertToExtendedRange(linearP3) == linearP3);

        const auto srgb = GlassColor::rgb(GlassColorSpace::srgb, 82 / 255.0, 33 / 255.0, 117 / 255.0, 0.15);
        const auto converted = glass_aspect::convertToExtendedRange(srgb);
        QVERIFY(converted);
        QCOMPARE(converted->space, GlassColorSpace::extendedLinearDisplayP3);
        const auto back = srgbComponentsOf(*converted).components;
        for (int i = 0; i < 4; ++i)
            QVERIFY(std::fabs(back[std::size_t(i)] - srgb.components[std::size_t(i)]) < 1e-12);

        // Extended values survive, unclamped.
        const auto wide = glass_aspect::convertToExtendedRange(GlassColor::rgb(GlassColorSpace::extendedSRGB, 1.2, 0.5, -0.25, 1));
        const auto wideBack = wide->srgbComponents();
        QVERIFY(std::fabs(wideBack[0] - 1.2) < 1e-12 && std::fabs(wideBack[2] + 0.25) < 1e-12);

        // Alpha has a strict range even though colour components do not: 1.5 makes the whole
        // conversion fail. An empty input likewise gives an empty result.
        QVERIFY(!glass_aspect::convertToExtendedRange(GlassColor::rgb(GlassColorSpace::srgb, 0, 0, 0, 1.5)));
        QVERIFY(!glass_aspect::convertToExtendedRange(std::nullopt));
    }

    void cacheEmptiesPastSixtyFourEntries()
    {
        // Counts by cache size and not by iterations, because earlier tests may have left entries
        // behind. Each step of 1/1000 in red is a new colour and so a new entry; the loop ends
        // only once the cache is able to hold 65.
        for (int i = 0; glass_aspect::extendedColorCacheSize() < 65; ++i)
            glass_aspect::extendedRangeColor(GlassColor::rgb(GlassColorSpace::srgb, i / 1000.0, 0.5, 0.5, 1));
        // A colour seen before is answered from the cache without growing it.
        glass_aspect::extendedRangeColor(GlassColor::rgb(GlassColorSpace::srgb, 0, 0.5, 0.5, 1));
        QCOMPARE(glass_aspect::extendedColorCacheSize(), std::size_t(65));
        glass_aspect::extendedRangeColor(GlassColor::rgb(GlassColorSpace::srgb, 0.9, 0.9, 0.9, 1));
        // The limit is tested before a new colour is stored. With 65 entries present, the next
        // unknown colour empties the cache and is then added, which leaves 1.
        QCOMPARE(glass_aspect::extendedColorCacheSize(), std::size_t(1));
    }
};

TARVIK_TEST_APPLESS_MAIN(TestGlassAspect)
#include "test_glass_looks.moc"

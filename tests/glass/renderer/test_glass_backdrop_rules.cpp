/*
 * Checks the pure calculations behind a glass backdrop: which drawing path is chosen, how a pane's
 * corner radius is limited, and what reaches the native glass and the user's glass settings. Three
 * slots are driven by tables, where QTest runs the matching _data slot first and then the test
 * once per row. The other two build their inputs inline, one of them recording the calls its
 * providers receive. NaN, infinite, zero and negative inputs recur, because each must end in a
 * defined result.
 */
#include "glass/renderer/glass_backdrop_rules.h"
#include "glass/renderer/liquid_glass_settings.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik;
using namespace tarvik::glass_backdrop;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
} // namespace

// The enum needs a meta type before it can be a column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(GlassPath)

class TestGlassBackdropRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Either accessibility setting wins even with native glass enabled and available. Native needs
    // both of its own flags, and losing either one gives the fallback.
    void pathChoice_data()
    {
        QTest::addColumn<bool>("reduceTransparency");
        QTest::addColumn<bool>("increasedContrast");
        QTest::addColumn<bool>("nativeEnabled");
        QTest::addColumn<bool>("available");
        QTest::addColumn<GlassPath>("path");
        QTest::newRow("reduce transparency beats native") << true << false << true << true << GlassPath::accessibility;
        QTest::newRow("increased contrast beats native") << false << true << true << true << GlassPath::accessibility;
        QTest::newRow("native") << false << false << true << true << GlassPath::native;
        QTest::newRow("native not allowed") << false << false << false << true << GlassPath::fallback;
        QTest::newRow("GPU glass unavailable") << false << false << true << false << GlassPath::fallback;
    }
    void pathChoice()
    {
        QFETCH(bool, reduceTransparency);
        QFETCH(bool, increasedContrast);
        QFETCH(bool, nativeEnabled);
        QFETCH(bool, available);
        QFETCH(GlassPath, path);
        QCOMPARE(choosePath(reduceTransparency, increasedContrast, nativeEnabled, available), path);
    }

    void paneRadius_data()
    {
        QTest::addColumn<double>("cornerRadius");
        QTest::addColumn<double>("answer"); // NaN column value -1000 means no provider
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("radius"); // -1: draws nothing
        // NaN cannot mark a missing provider, since a provider answering NaN is a case of its own
        // below and NaN never compares equal to itself.
        const double none = -1000;
        // The limit is half the shorter side: min(200, 40) / 2 = 20.
        QTest::newRow("provider 1000 on 200x40") << 8.0 << 1000.0 << 200.0 << 40.0 << 20.0;
        QTest::newRow("provider NaN takes the corner radius") << 8.0 << kNaN << 200.0 << 40.0 << 8.0;
        QTest::newRow("provider NaN, corner radius lowered") << 50.0 << kNaN << 200.0 << 40.0 << 20.0;
        // Only NaN falls back to the corner radius of 8; a negative answer is raised to 0 instead.
        QTest::newRow("provider negative") << 8.0 << -5.0 << 200.0 << 40.0 << 0.0;
        QTest::newRow("100x30 with radius 50") << 50.0 << none << 100.0 << 30.0 << 15.0;
        QTest::newRow("negative radius is square") << -4.0 << none << 100.0 << 30.0 << 0.0;
        // An infinite radius becomes 0, whereas the finite but oversized 50 above is cut to half
        // the height.
        QTest::newRow("infinite radius is square") << kInf << none << 100.0 << 30.0 << 0.0;
        // An unusable size gives an empty result, kept apart from 0, which is a valid square pane.
        QTest::newRow("zero width draws nothing") << 8.0 << none << 0.0 << 30.0 << -1.0;
        QTest::newRow("NaN height draws nothing") << 8.0 << 10.0 << 100.0 << kNaN << -1.0;
        QTest::newRow("infinite width draws nothing") << 8.0 << none << kInf << 30.0 << -1.0;
    }
    void paneRadius()
    {
        QFETCH(double, cornerRadius);
        QFETCH(double, answer);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, radius);
        GlassRadiusProvider provider;
        if (answer != -1000)
            provider = [answer](double) { return answer; };
        // The qualification is needed: inside this class the plain name finds the test slot, which
        // hides the namespace function.
        const auto r = glass_backdrop::paneRadius(cornerRadius, provider, width, height);
        QCOMPARE(r.value_or(-1), radius);
    }

    // The caller's providers only ever see usable sizes.
    void guardedProvidersNeverSeeBadSizes()
    {
        QList<double> heights;
        QList<QSizeF> sizes;
        const auto radius = guardedRadiusProvider(
            [&](double h) {
                heights << h;
                // One provider covers both corrections: height 40 yields NaN and takes the
                // fallback, height 80 yields 1e9 and is cut to 40.
                return h < 50 ? kNaN : 1e9;
            },
            -3);
        const auto slabs = guardedSlabsProvider([&](double w, double h) {
            sizes << QSizeF(w, h);
            return std::vector<GlassSlab>{GlassSlab{w, h, 4}};
        });
        // Each bad value is tried as the height, then as the width and height of a slab, with the
        // other side valid.
        for (double bad : {0.0, -1.0, kNaN, kInf, -kInf}) {
            QCOMPARE(radius(bad), 0.0);
            QVERIFY(slabs(bad, 10).empty());
            QVERIFY(slabs(10, bad).empty());
        }
        QVERIFY(heights.isEmpty());
        QVERIFY(sizes.isEmpty());
        QCOMPARE(radius(40), 0.0);   // NaN answer: the sanitised corner radius (-3 -> 0)
        QCOMPARE(radius(80), 40.0);  // at most half the height
        QCOMPARE(slabs(30, 12).size(), std::size_t(1));
        // Exactly the two good heights arrived, once each and unaltered.
        QCOMPARE(heights, QList<double>({40, 80}));
        QCOMPARE(sizes, QList<QSizeF>({QSizeF(30, 12)}));
        // Wrapping an empty provider gives an empty one, so a test for its presence still works
        // after guarding.
        QVERIFY(!guardedRadiusProvider({}, 4));
        QVERIFY(!guardedSlabsProvider({}));
    }

    // A NaN corner radius becomes 0 and an infinite shadow scale becomes 1, while a finite scale
    // passes through even when negative, as -2 does. The pulse must be the same shared object,
    // since shared pointers compare by address.
    void nativeInputs()
    {
        auto pulse = std::make_shared<GlassSlabPulse>();
        const auto in = nativePillInputs(GlassAspect::full(NativeGlassParams::standard()), kNaN, {}, {}, kInf, 3.0, pulse);
        QCOMPARE(in.cornerRadius, 0.0);
        QCOMPARE(in.shadowScale, 1.0);
        QCOMPARE(in.sdfSmoothness, std::optional(3.0));
        QCOMPARE(in.pulse, pulse);
        QVERIFY(!in.radiusProvider && !in.slabsProvider);
        QCOMPARE(nativePillInputs(GlassAspect::simple({}), 5, {}, {}, -2, {}, {}).shadowScale, -2.0);
    }

    void userGlassParams_data()
    {
        QTest::addColumn<LiquidSurface>("surface");
        QTest::addColumn<bool>("heightMatters");
        QTest::addColumn<double>("zoom");
        QTest::newRow("selectors unscaled, own zoom") << LiquidSurface::selectors << false << 0.8;
        QTest::newRow("pane scaled, no zoom") << LiquidSurface::pane << true << 1.0;
        QTest::newRow("track scaled, no zoom") << LiquidSurface::track << true << 1.0;
    }
    void userGlassParams()
    {
        QFETCH(LiquidSurface, surface);
        QFETCH(bool, heightMatters);
        QFETCH(double, zoom);
        LiquidGlassSettings s = LiquidGlassSettings::defaults(surface);
        // A zoom other than 1 shows which surfaces keep the setting: selectors return 0.8, pane
        // and track return 1.
        s.backdropZoom = 0.8;
        const auto small = glass_backdrop::userGlassParams(surface, s, 10);
        const auto large = glass_backdrop::userGlassParams(surface, s, 100);
        QCOMPARE(!(small == large), heightMatters);
        QCOMPARE(small.backdropZoom, zoom);
        // The effect of height levels off by 157, so even the largest double gives equal
        // parameters.
        QVERIFY(glass_backdrop::userGlassParams(surface, s, std::numeric_limits<double>::max()) ==
                glass_backdrop::userGlassParams(surface, s, 157));
    }
};

TARVIK_TEST_APPLESS_MAIN(TestGlassBackdropRules)
#include "test_glass_backdrop_rules.moc"

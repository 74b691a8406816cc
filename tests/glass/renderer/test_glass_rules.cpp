/*
 * Checks the arithmetic of plain values: how far a shadow reaches, how deep the distance field
 * goes, when two slabs are equal, and how the slider scales and the ease curve map numbers. Most
 * tests are tables. Where a case is easier to tell as a change than as a number, the table holds a
 * function that edits a default object before the check. The ease curve is the one object that the
 * tests share.
 */
#include "glass/renderer/glass_ease_curve.h"
#include "glass/renderer/glass_slab.h"
#include "glass/renderer/liquid_slider_scale.h"
#include "glass/renderer/native_glass_params.h"
#include "glass/renderer/sdf_range.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
using Edit = std::function<void(NativeGlassParams&)>;
using SlabEdit = std::function<void(GlassSlab&, GlassSlab&)>;

// Fields not named here keep their defaults. The bleed amount is set to 0 because the inner depth
// counts it too, and a default could hide the effect of the heights.
NativeGlassParams heights(double inner, double outer, double bleed, double highlight, double aberration)
{
    NativeGlassParams p;
    p.innerRefractionHeight = inner;
    p.outerRefractionHeight = outer;
    p.bleedHeight = bleed;
    p.highlightHeight = highlight;
    p.aberrationHeight = aberration;
    p.bleedAmount = 0;
    return p;
}
} // namespace

Q_DECLARE_METATYPE(SlabEdit)
Q_DECLARE_METATYPE(LiquidSliderScale)

class TestGlassRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shadowReach_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<double>("reach");
        // The reach is a sum of four parts: the larger offset, 12; the largest of radius, amount,
        // height and distance offset, 6; 3 for the blur radius of 2; and 1 more. That makes 22.
        const Edit worked = [](NativeGlassParams& p) {
            p.shadowOffsetX = -12;
            p.shadowOffsetY = 5;
            p.shadowRadius = 6;
            p.shadowAmount = 1.7;
            p.shadowHeight = 0;
            p.shadowDistanceOffset = 0;
            p.shadowBlurRadius = 2;
            p.shadowOpacity = 0.375;
        };
        QTest::newRow("worked example") << worked << 22.0;
        // With both opacities at 0 nothing is drawn, so even a radius of 500 gives no reach.
        QTest::newRow("no shadow opacity") << Edit([](NativeGlassParams& p) {
            p.shadowOpacity = 0;
            p.sdrShadowOpacity = 0;
            p.shadowRadius = 500;
        }) << 0.0;
        // Without the radius of 6 the amount of 1.7 is the largest of its group and takes its
        // place in the sum.
        QTest::newRow("NaN radius counts as 0") << Edit([=](NativeGlassParams& p) {
            worked(p);
            p.shadowRadius = kNaN;
        }) << 12 + 1.7 + 3 + 1.0;
        // The larger offset is picked first and only then found to be infinite, so the whole
        // offset part becomes 0 and the 12 of the other axis goes with it: 0 + 6 + 3 + 1 = 10.
        QTest::newRow("infinite offset counts as 0") << Edit([=](NativeGlassParams& p) {
            worked(p);
            p.shadowOffsetY = -kInf;
        }) << 10.0;
        // Either opacity is enough to make the shadow count. The lengths are the block's defaults,
        // summed in the same four parts.
        QTest::newRow("sdr shadow alone") << Edit([](NativeGlassParams& p) {
            p.shadowOpacity = 0;
            p.sdrShadowOpacity = 0.1;
        }) << 8 + 24 + 51 + 1.0;
    }
    void shadowReach()
    {
        QFETCH(Edit, edit);
        QFETCH(double, reach);
        // Default-constructed, so an edit has to set just the fields that its case is about.
        NativeGlassParams p;
        edit(p);
        QCOMPARE(sdf_range::shadowReach(p), reach);
    }

    void depths()
    {
        NativeGlassParams bleedOnly = heights(0, 0, 0, 0, 0);
        bleedOnly.bleedAmount = -36.2;
        // Depths inside the shape are negative. The size of the bleed amount counts, with 1 added:
        // -(36.2 + 1) = -37.2.
        QCOMPARE(sdf_range::sdfInnerDepth(bleedOnly), -37.2);
        const NativeGlassParams flat = heights(0, 0, 0, 0, 0);
        // With nothing to make room for, the depth is still 20.
        QCOMPARE(sdf_range::sdfInnerDepth(flat), -20.0);
        // The normal depth is the largest height plus 4, and it is given only if the second
        // argument is greater: 0 + 4 = 4 fits into 4.5 but not into 4.
        QCOMPARE(sdf_range::normalDepth(flat, 4.5), std::optional(4.0));
        QCOMPARE(sdf_range::normalDepth(flat, 4), std::optional<double>());
        const NativeGlassParams p = heights(10, 15, 25.9, 1, 5);
        QCOMPARE(sdf_range::normalDepth(p, 8), std::optional<double>());
        // The largest height is 25.9, so the depth is 29.9. That fits into 40 but not into the 8
        // above.
        QCOMPARE(sdf_range::normalDepth(p, 40), std::optional(29.9));
        // NaN, negative and infinite heights are passed over, which leaves the least depth.
        QCOMPARE(sdf_range::sdfInnerDepth(heights(kNaN, -3, 0, kInf, 0)), -20.0);
    }

    void slabEquality_data()
    {
        QTest::addColumn<SlabEdit>("edit");
        QTest::addColumn<bool>("equal");
        // An unset top and a top of 0 are different layouts, so they must not compare equal.
        QTest::newRow("top none vs 0") << SlabEdit([](GlassSlab&, GlassSlab& b) { b.top = 0; }) << false;
        QTest::newRow("contour empty vs none")
            << SlabEdit([](GlassSlab&, GlassSlab& b) { b.contour = std::vector<QPointF>{}; }) << false;
        QTest::newRow("both contours empty") << SlabEdit([](GlassSlab& a, GlassSlab& b) {
            a.contour = std::vector<QPointF>{};
            b.contour = std::vector<QPointF>{};
        }) << true;
        // Widths are compared as plain doubles, so a slab with a NaN width differs even from its
        // own copy.
        QTest::newRow("NaN width is unequal to itself")
            << SlabEdit([](GlassSlab& a, GlassSlab& b) { a.width = b.width = kNaN; }) << false;
        QTest::newRow("contour point moved") << SlabEdit([](GlassSlab& a, GlassSlab& b) {
            a.contour = std::vector<QPointF>{{0, 0}, {1, 1}};
            b.contour = std::vector<QPointF>{{0, 0}, {1, 2}};
        }) << false;
        QTest::newRow("oval boxes equal") << SlabEdit([](GlassSlab& a, GlassSlab& b) {
            a.ovalBoxes = b.ovalBoxes = std::vector<QRectF>{{1, 2, 3, 4}};
        }) << true;
        // Only the height differs, 4 against 5; a comparison of positions alone would miss it.
        QTest::newRow("oval box size") << SlabEdit([](GlassSlab& a, GlassSlab& b) {
            a.ovalBoxes = std::vector<QRectF>{{1, 2, 3, 4}};
            b.ovalBoxes = std::vector<QRectF>{{1, 2, 3, 5}};
        }) << false;
        QTest::newRow("ovalization none vs 0.5") << SlabEdit([](GlassSlab&, GlassSlab& b) { b.ovalization = 0.5; })
                                                 << false;
    }
    void slabEquality()
    {
        QFETCH(SlabEdit, edit);
        QFETCH(bool, equal);
        GlassSlab a{40, 20, 10};
        GlassSlab b = a;
        edit(a, b);
        QCOMPARE(a == b, equal);
    }

    void pulseFiresOnlyWhenSet()
    {
        GlassSlabPulse pulse;
        pulse.fire(); // nothing to call yet
        int calls = 0;
        pulse.redraw = [&] { ++calls; };
        pulse.fire();
        // A count of 1 also shows that the earlier fire was not kept and delivered later.
        QCOMPARE(calls, 1);
    }

    void sliderScales_data()
    {
        QTest::addColumn<LiquidSliderScale>("scale");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("inverts"); // value(position) == value and position(value) == position
        using S = LiquidSliderScale;
        // The scale is even in the square root: half of sqrt(100) is 5, and 5 * 5 = 25.
        QTest::newRow("square root half") << S::signedSquareRoot << 0.0 << 100.0 << 0.5 << 25.0 << true;
        // The numbers fit an asinh of value / 10: half of asinh(12) is about 1.59, and 10 *
        // sinh(1.59) is about 23.5. In the next row, asinh(1) / asinh(12) gives 0.277.
        QTest::newRow("log half") << S::symmetricLog << 0.0 << 120.0 << 0.5 << 23.49637693219137 << true;
        QTest::newRow("log at u") << S::symmetricLog << 0.0 << 120.0 << 0.27718020737181914 << 10.0 << true;
        QTest::newRow("log symmetric") << S::symmetricLog << -120.0 << 120.0 << 0.5 << 0.0 << true;
        // The roots run from -1 to 1, so position 0.25 is the root -0.5. Squared with its sign
        // kept, that is -0.25.
        QTest::newRow("square root negative") << S::signedSquareRoot << -1.0 << 1.0 << 0.25 << -0.25 << true;
        QTest::newRow("linear") << S::linear << 2.0 << 4.0 << 0.25 << 2.5 << true;
        // From here on the way back is not checked: a clamped position or a range without width
        // cannot be recovered from its value. Position -0.2 gives 2, and 2 lies at position 0.
        QTest::newRow("position below 0") << S::linear << 2.0 << 4.0 << -0.2 << 2.0 << false;
        QTest::newRow("position above 1") << S::symmetricLog << 0.0 << 120.0 << 1.3 << 120.0 << false;
        QTest::newRow("NaN position") << S::signedSquareRoot << 0.0 << 100.0 << kNaN << 0.0 << false;
        // Plain interpolation would give 4 - 0.7 * 2 = 2.6; a reversed range is not interpolated
        // at all.
        QTest::newRow("reversed range gives the high end") << S::linear << 4.0 << 2.0 << 0.7 << 2.0 << false;
        QTest::newRow("empty range") << S::symmetricLog << 3.0 << 3.0 << 0.6 << 3.0 << false;
    }
    void sliderScales()
    {
        QFETCH(LiquidSliderScale, scale);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(double, position);
        QFETCH(double, value);
        QFETCH(bool, inverts);
        // An absolute tolerance also works where the expected value is 0, and a NaN result fails
        // it.
        QVERIFY(std::fabs(liquid_slider_scale::value(scale, position, low, high) - value) < 1e-12);
        if (inverts)
            QVERIFY(std::fabs(liquid_slider_scale::position(scale, value, low, high) - position) < 1e-12);
    }

    void sliderPositionOfBadRanges()
    {
        using S = LiquidSliderScale;
        // A reversed, empty or NaN range gives position 0, and so does a NaN value, so no division
        // by a useless width shows in the result.
        QCOMPARE(liquid_slider_scale::position(S::linear, 3, 4, 2), 0.0);
        QCOMPARE(liquid_slider_scale::position(S::symmetricLog, 3, 3, 3), 0.0);
        QCOMPARE(liquid_slider_scale::position(S::linear, 3, kNaN, 4), 0.0);
        QCOMPARE(liquid_slider_scale::position(S::signedSquareRoot, kNaN, 0, 100), 0.0);
        // A value beyond the range is clamped to the nearer end.
        QCOMPARE(liquid_slider_scale::position(S::signedSquareRoot, 500, 0, 100), 1.0);
    }

    void easeCurve_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("0.25") << 0.25 << 0.003106;
        QTest::newRow("0.5") << 0.5 << 0.038617;
        QTest::newRow("0.75") << 0.75 << 0.235135;
        QTest::newRow("0.9") << 0.9 << 0.598903;
        QTest::newRow("1") << 1.0 << 1.0;
        QTest::newRow("below 0 clamps") << -0.5 << 0.0;
        QTest::newRow("above 1 clamps") << 3.0 << 1.0;
    }
    void easeCurve()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        const double got = glassEaseCurve().valueAt(x);
        // The table is rounded to six places, so the tolerance is half a unit of the last one.
        QVERIFY2(std::fabs(got - y) < 5e-7, qPrintable(QString::number(got, 'g', 10)));
        // The two ends get the closer comparison, because the curve has to start at 0 and finish
        // at 1 without a remainder.
        if (x == 0 || x == 1)
            QCOMPARE(got, y);
    }

    void easeCurveRisesAndIsSharedAcrossThreads()
    {
        double last = 0;
        for (int i = 0; i <= 1000; ++i) {
            const double v = glassEaseCurve().valueAt(i / 1000.0);
            // Equal neighbours are allowed; a step back is not.
            QVERIFY(v >= last);
            last = v;
        }
        // Each thread writes its own entry, and the array is read only after both joins, so the
        // test adds no race of its own.
        const UnitCurve* seen[2] = {};
        std::thread a([&] { seen[0] = &glassEaseCurve(); });
        std::thread b([&] { seen[1] = &glassEaseCurve(); });
        a.join();
        b.join();
        QCOMPARE(seen[0], seen[1]);
        QCOMPARE(seen[0]->x1, 0.64);
        QCOMPARE(seen[0]->x2, 0.78);
    }
};

TARVIK_TEST_APPLESS_MAIN(TestGlassRules)
#include "test_glass_rules.moc"

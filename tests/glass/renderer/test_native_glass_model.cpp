/*
 * Tests the glass model without drawing anything: a recording renderer stands in for the real one
 * and logs what the tree asks for, in order. The tests follow the data from slabs and parameters
 * through the built tree to the filter inputs and the packed uniforms. The sync tests then feed
 * changing slab lists and check which of three answers each gets: nothing, an update of one
 * element in place, or a full rebuild. Much of the rest covers limits, where NaN, oversized or
 * empty input must end in usable numbers.
 */
#include "glass/renderer/native/glass_filter_inputs.h"
#include "glass/renderer/native/glass_pill_sync.h"
#include "glass/renderer/native/glass_sync.h"
#include "glass/renderer/native/glass_tree.h"
#include "glass/renderer/native/glass_uniforms.h"
#include "glass/renderer/sdf_range.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace tarvik;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Everything the tree asks of its renderer, in order.
class RecordingRenderer : public GlassTreeRenderer {
public:
    // One entry for each call, with an element's index or the element count after the name.
    // Comparing the whole list checks the order and also that nothing else was called.
    QStringList events;
    std::vector<SDFBakeRequest> bakes;
    // Starts at -1, which none of the tested zooms gives as a strength, so a lensChanged call that
    // never came cannot pass for a strength of 0.
    double lens = -1;

    void cleared() override { events << QStringLiteral("cleared"); }
    void built(const GlassTree& t) override { events << QStringLiteral("built %1").arg(t.elements.size()); }
    void resized(const GlassTree&) override { events << QStringLiteral("resized"); }
    void elementConfigured(const GlassTree&, std::size_t i) override { events << QStringLiteral("element %1").arg(i); }
    void bakeContour(std::size_t i, const SDFBakeRequest& r) override
    {
        events << QStringLiteral("bake %1").arg(i);
        bakes.push_back(r);
    }
    void filterChanged(const GlassTree&) override { events << QStringLiteral("filter"); }
    void smoothnessChanged(const GlassTree&) override { events << QStringLiteral("smoothness"); }
    void lensChanged(double s) override
    {
        events << QStringLiteral("lens");
        lens = s;
    }
    // Empties the log between the steps of a test and keeps the last lens value. It is not the
    // renderer callback cleared(), which adds to the log.
    void clear()
    {
        events.clear();
        bakes.clear();
    }
};

// Sets left and top explicitly; a test that wants the slab centred must reset left afterwards.
GlassSlab box(double w, double h, double r, double left, double top)
{
    GlassSlab s;
    s.width = w;
    s.height = h;
    s.cornerRadius = r;
    s.left = left;
    s.top = top;
    return s;
}

// Gives a closed outline of 13 points: the first corner, then three points for each side, with the
// start repeated at the end. The points at one and two thirds keep each side straight when it is
// read as a cubic curve. A width of 90 starts with x = 0, 30, 60, 90.
std::vector<QPointF> square(double w, double h)
{
    const QPointF a(0, 0), b(w, 0), c(w, h), d(0, h);
    auto third = [](QPointF p, QPointF q, double t) { return p + (q - p) * t; };
    return {a, third(a, b, 1 / 3.0), third(a, b, 2 / 3.0), b, third(b, c, 1 / 3.0), third(b, c, 2 / 3.0), c,
            third(c, d, 1 / 3.0), third(c, d, 2 / 3.0), d, third(d, a, 1 / 3.0), third(d, a, 2 / 3.0), a};
}

// The outline is in the slab's own coordinates, starting at (0, 0); left and top alone place it.
GlassSlab contourSlab(double w, double h, double left, double top)
{
    GlassSlab s = box(w, h, 0, left, top);
    s.contour = square(w, h);
    return s;
}

// Returns NaN if the key is missing or its value is not a double. No finite expected value equals
// that, so a lost row cannot pass as a 0.
double number(const std::vector<glass_filter::Input>& in, const char* key)
{
    const auto v = glass_filter::find(in, QString::fromLatin1(key));
    return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : kNaN;
}

// Each call allocates new storage, even for equal values. syncRules relies on this to tell an
// unchanged list from a fresh one with the same content.
GlassSlabList listOf(std::vector<GlassSlab> slabs) { return std::make_shared<const std::vector<GlassSlab>>(std::move(slabs)); }

} // namespace

class TestNativeGlassModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardRowsInOrder()
    {
        const auto in = glass_filter::glassInputs(NativeGlassParams::standard(), 1);
        // The standard block has no aberration: its four rows are left out.
        QCOMPARE(int(in.size()), 52);
        QStringList keys;
        for (const auto& i : in)
            keys << i.key;
        QCOMPARE(keys.first(), QStringLiteral("inputSourceSublayerName"));
        // The positions are part of the contract, not just the set of keys, so a new row in the
        // middle shifts the numbers from here on.
        QCOMPARE(keys.indexOf(QStringLiteral("inputBlurRadius")), 13);
        QCOMPARE(keys.mid(14, 5), (QStringList{"inputBlurDistance0", "inputBlurDistance1", "inputBlurDistance2",
                                               "inputBlurDistance3", "inputBlurDistance4"}));
        QCOMPARE(keys.indexOf(QStringLiteral("inputRefractionOpacity")), 30);
        QCOMPARE(keys.indexOf(QStringLiteral("inputFaceOpacity")), 31);
        QCOMPARE(keys.last(), QStringLiteral("inputSDRShadowOpacity"));
        QCOMPARE(std::get<QString>(in[0].value), QStringLiteral("@0"));
        QCOMPARE(std::get<int>(*glass_filter::find(in, QStringLiteral("inputMaxHeadroom"))), 9999);
        QCOMPARE(std::get<int>(*glass_filter::find(in, QStringLiteral("inputSDRHoldingToneEnabled"))), 1);
        // The row is there but holds no value, which is not the same as a missing key: for that,
        // find itself would come back empty.
        QVERIFY(std::holds_alternative<glass_filter::NoValue>(
            *glass_filter::find(in, QStringLiteral("inputBleedColorMatrixFillColor"))));
        const auto fill = std::get<GlassColor>(*glass_filter::find(in, QStringLiteral("inputShadowColorMatrixFillColor")));
        QCOMPARE(fill.alpha(), 0.3);
        QCOMPARE(number(in, "inputShadowRadius"), 24.0);

        NativeGlassParams p = NativeGlassParams::standard();
        p.aberrationAmount = 0.5;
        p.aberrationHeight = 2;
        const auto with = glass_filter::glassInputs(p, 1);
        QCOMPARE(int(with.size()), 56);
        // The four aberration rows go in between inputRefractionOpacity at 30 and
        // inputFaceOpacity, which moves from 31 to 35. That takes the count from 52 to 56.
        QCOMPARE(with[31].key, QStringLiteral("inputAberrationAmount"));
        QCOMPARE(with[34].key, QStringLiteral("inputAberrationAngle"));
        // The amount is still 0.5 here, so a height of 0 is enough by itself to drop all four
        // rows.
        p.aberrationHeight = 0;
        QCOMPARE(int(glass_filter::glassInputs(p, 1).size()), 52);
        p.faceTint.reset();
        QVERIFY(std::holds_alternative<glass_filter::NoValue>(
            *glass_filter::find(glass_filter::glassInputs(p, 1), QStringLiteral("inputFaceColorMatrixFillColor"))));
    }

    void shadowScale_data()
    {
        // The factor is the scale held between 0 and 1, so a scale can weaken a shadow but not
        // strengthen it. NaN leaves the shadow at full strength.
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("factor");
        QTest::newRow("0 zeroes") << 0.0 << 0.0;
        QTest::newRow("negative zeroes") << -3.0 << 0.0;
        QTest::newRow("half") << 0.5 << 0.5;
        QTest::newRow("2 acts as 1") << 2.0 << 1.0;
        QTest::newRow("NaN counts as 1") << kNaN << 1.0;
    }
    void shadowScale()
    {
        QFETCH(double, scale);
        QFETCH(double, factor);
        NativeGlassParams p = NativeGlassParams::standard();
        p.shadowOffsetX = 3;
        p.shadowAmount = 2;
        p.shadowDistanceOffset = 4;
        p.shadowOpacity = 0.5;
        const auto in = glass_filter::glassInputs(p, scale);
        const auto offset = std::get<QSizeF>(*glass_filter::find(in, QStringLiteral("inputShadowOffset")));
        // The 8 here and the 20, 34 and 24 below are not set in this test; they come from the
        // standard block. A scale of 0.5 gives an offset of (1.5, 4), a blur radius of 17 and an
        // opacity of 0.25.
        QCOMPARE(offset, QSizeF(3 * factor, 8 * factor));
        QCOMPARE(number(in, "inputShadowAmount"), 2 * factor);
        QCOMPARE(number(in, "inputShadowHeight"), 20 * factor);
        QCOMPARE(number(in, "inputShadowDistanceOffset"), 4 * factor);
        QCOMPARE(number(in, "inputShadowBlurRadius"), 34 * factor);
        QCOMPARE(number(in, "inputShadowRadius"), 24 * factor);
        QCOMPARE(number(in, "inputShadowOpacity"), 0.5 * factor);
        // Colour matrix, fill and vibrancy are not scaled.
        QCOMPARE(number(in, "inputShadowColorMatrixWhite"), 1.0);
        QCOMPARE(number(in, "inputShadowVibrancyContribution"), 0.04);
    }

    void bleedSign_data()
    {
        QTest::addColumn<double>("inner");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("wantAmount");
        QTest::addColumn<double>("wantHeight");
        // The sign follows the inner refraction and not the amount given: 5 becomes -5 without it,
        // while 5 stays 5 and -4 becomes 4 with it. A height of 0 is filled from the size of the
        // amount, so -4 gives a height of 4.
        QTest::newRow("no inner refraction") << 0.0 << 5.0 << 24.0 << -5.0 << 24.0;
        QTest::newRow("inner refraction") << 0.3 << 5.0 << 24.0 << 5.0 << 24.0;
        QTest::newRow("height from the amount") << 0.3 << -4.0 << 0.0 << 4.0 << 4.0;
    }
    void bleedSign()
    {
        QFETCH(double, inner);
        QFETCH(double, amount);
        QFETCH(double, height);
        NativeGlassParams p = NativeGlassParams::standard();
        p.innerRefractionAmount = inner;
        p.bleedAmount = amount;
        p.bleedHeight = height;
        const auto in = glass_filter::glassInputs(p, 1);
        QTEST(number(in, "inputBleedAmount"), "wantAmount");
        QTEST(number(in, "inputBleedHeight"), "wantHeight");
    }

    void blurRings_data()
    {
        QTest::addColumn<double>("distance");
        QTest::addColumn<QList<double>>("rings");
        // The rings must keep their order even if all five inputs are the same. The first three
        // gaps come out as 0.5 and the last as 1.5: -100 is held at the inner depth of -20, and
        // the others follow at -19.5, -19, -18.5 and -17.
        QTest::newRow("NaN") << kNaN << QList<double>{-2, -1.5, -1, -0.5, 1};
        QTest::newRow("-100") << -100.0 << QList<double>{-20, -19.5, -19, -18.5, -17};
    }
    void blurRings()
    {
        QFETCH(double, distance);
        QFETCH(QList<double>, rings);
        NativeGlassParams p = NativeGlassParams::standard();
        p.bleedHeight = 10;
        // Checks the limit that the second row depends on: a bleed height of 10 puts the inner
        // depth at -20.
        QCOMPARE(sdf_range::sdfInnerDepth(p), -20.0);
        p.blurDistance0 = p.blurDistance1 = p.blurDistance2 = p.blurDistance3 = p.blurDistance4 = distance;
        const auto r = glass_filter::blurRingDistances(p);
        QCOMPARE(QList<double>(r.begin(), r.end()), rings);
    }

    void highlightsAndMatrix()
    {
        NativeGlassParams p = NativeGlassParams::standard();
        p.highlightColorB = GlassColor::rgb(GlassColorSpace::srgb, 1, 0, 0, 1);
        QCOMPARE(glass_filter::highlight(p, 0).angle, p.highlightAngle);
        // The second highlight sits half a turn from the first and takes highlightColorB as its
        // colour.
        QCOMPARE(glass_filter::highlight(p, 1).angle, p.highlightAngle + M_PI);
        QCOMPARE(glass_filter::highlight(p, 1).color, p.highlightColorB);
        QCOMPARE(glass_filter::highlightColorMatrix()[0], 2.6705f);
        QCOMPARE(glass_filter::highlightColorMatrix()[14], 0.05f);
    }

    // Live smoothness and shadow changes reach the built tree without a rebuild.
    void liveChanges()
    {
        RecordingRenderer r;
        GlassTreeModel model(r);
        // Set before there is a tree, so the value has to be kept and used for both smoothness
        // fields by the build that follows.
        model.setSdfSmoothness(4);
        model.buildTree({box(100, 40, 20, 0, 0)}, {100, 40}, std::nullopt);
        QCOMPARE(model.built()->sdf0Smoothness, 4.0);
        QCOMPARE(model.built()->highlightSmoothness, 4.0);
        r.clear();
        // A step of 0.005 is too small to count, so the renderer is not called for it.
        model.setSdfSmoothness(4.005);
        QVERIFY(r.events.isEmpty());
        model.setSdfSmoothness(std::nullopt);
        QCOMPARE(r.events, QStringList{"smoothness"});
        // Without an override the two fields part ways: the shape goes to 32 and the highlight to
        // 10, although one override had set both to 4.
        QCOMPARE(model.built()->sdf0Smoothness, 32.0);
        QCOMPARE(model.built()->highlightSmoothness, 10.0);
        // Bad overrides count as none: nothing changes from none.
        r.clear();
        model.setSdfSmoothness(kNaN);
        model.setSdfSmoothness(-2);
        QVERIFY(r.events.isEmpty());
        QCOMPARE(model.sdfSmoothness(), std::nullopt);
        // An in-place resize keeps the highlight smoothness of the build.
        model.updateTree({box(100, 60, 20, 0, 0)}, {100, 60}, std::nullopt);
        QCOMPARE(model.built()->highlightSmoothness, 10.0);

        r.clear();
        model.setShadowScale(0);
        QCOMPARE(r.events, QStringList{"filter"});
        QCOMPARE(number(model.built()->filter, "inputShadowOpacity"), 0.0);
        // Repeating the same scale costs nothing; the count stays at 1.
        model.setShadowScale(0);
        QCOMPARE(r.events.size(), 1);
        model.setShadowScale(kNaN);
        model.setShadowScale(kNaN); // NaN differs from NaN
        QCOMPARE(r.events.size(), 3);
        // The log since the last clear holds filter changes only, so the scale did reach the tree
        // without a rebuild.
        QCOMPARE(r.events.count(QStringLiteral("built 1")), 0);
    }

    void margins_data()
    {
        QTest::addColumn<double>("shadowOpacity");
        QTest::addColumn<double>("shadowRadius");
        QTest::addColumn<double>("margin");
        // The margin is at least 8, even with no shadow, and at most 160 however far the shadow
        // reaches. A NaN opacity counts as no shadow.
        QTest::newRow("no shadow") << 0.0 << 24.0 << 8.0;
        QTest::newRow("reach past the cap") << 0.5 << 400.0 << 160.0;
        QTest::newRow("NaN opacity") << kNaN << 24.0 << 8.0;
    }
    void margins()
    {
        QFETCH(double, shadowOpacity);
        QFETCH(double, shadowRadius);
        NativeGlassParams p = NativeGlassParams::standard();
        p.shadowOpacity = shadowOpacity;
        // Turned off so that the margin depends only on the shadow values from the table.
        p.sdrShadowOpacity = 0;
        p.shadowRadius = shadowRadius;
        p.shadowBlurRadius = shadowRadius;
        QTEST(glass_tree::margin(p), "margin");
    }

    void elementGeometry()
    {
        RecordingRenderer r;
        GlassTreeModel model(r);
        NativeGlassParams p = NativeGlassParams::standard();
        p.sdrShadowOpacity = 0; // margin 8
        p.bleedHeight = 10;     // inner depth -20
        model.setParams(p);
        model.buildTree({box(40, 20, 30, 10, 5), contourSlab(100, 50, 60, 30)}, {300, 200}, std::nullopt);
        const GlassTree& t = *model.built();
        QCOMPARE(int(t.elements.size()), 2);
        QCOMPARE(t.elements[0].mode, GlassTreeElement::Mode::bounds);
        // A radius of 30 does not fit a slab 20 high, so it is held to half the shorter side, 10.
        QCOMPARE(t.elements[0].cornerRadius, 10.0);
        QCOMPARE(t.elements[0].rect, QRectF(10, 5, 40, 20));
        QCOMPARE(t.elements[1].mode, GlassTreeElement::Mode::contents);
        // The contour's rect is the slab grown by the margin of 8 on each side: 60 - 8 = 52, 30 -
        // 8 = 22, 100 + 16 = 116 and 50 + 16 = 66. The plain box above keeps its exact bounds.
        QCOMPARE(t.elements[1].rect, QRectF(52, 22, 116, 66));
        // The field's two ends are the margin outside the outline and the inner depth inside it,
        // so both the 8 and the -20 must follow the parameters.
        QCOMPARE(t.elements[1].zeroValueDistance, 8.0);
        QCOMPARE(t.elements[1].oneValueDistance, -20.0);
        QVERIFY(t.highlightsFromContainer);
        // Only the contour needs a bake, and it is asked for before the tree is reported as built.
        // The requested size is the slab's own, without the margin.
        QCOMPARE(r.events, (QStringList{"bake 1", "built 2"}));
        QCOMPARE(r.bakes[0].size, QSizeF(100, 50));
        QCOMPARE(r.bakes[0].scale, 2.0);
        // A slab without a left is centred; one element is its own highlight source.
        GlassSlab centred = box(100, 20, 8, 0, 0);
        centred.left.reset();
        model.buildTree({centred}, {300, 200}, std::nullopt);
        // The slab is centred in the container's width: (300 - 100) / 2 = 100.
        QCOMPARE(model.built()->elements[0].rect.left(), 100.0);
        QVERIFY(!model.built()->highlightsFromContainer);
    }

    // Large contours are baked only where the window shows them, and again when that moves.
    void visibleBakeRect()
    {
        const GlassSlab big = contourSlab(300, 300, 0, 0);
        // No rect means that the whole field is baked, here because the window shows all of it.
        QCOMPARE(glass_tree::visibleBakeRect(big, {300, 300}, 8, QRectF(-50, -50, 500, 500)), std::nullopt);
        const auto half = glass_tree::visibleBakeRect(big, {300, 300}, 8, QRectF(150.5, -50, 500, 500));
        // The left edge is 150.5 - 8 = 142.5, rounded down to 142. The field with its margin runs
        // from -8 to 308, which leaves a width of 308 - 142 = 166 and the full height of 316.
        QCOMPARE(half, QRectF(142, -8, 166, 316));
        // A small contour is baked whole, even with just a 10 by 10 corner in view.
        QCOMPARE(glass_tree::visibleBakeRect(contourSlab(100, 50, 0, 0), {100, 50}, 8, QRectF(90, 0, 10, 10)),
                 std::nullopt);

        RecordingRenderer r;
        GlassTreeModel model(r);
        NativeGlassParams p = NativeGlassParams::standard();
        p.sdrShadowOpacity = 0; // margin 8
        model.setParams(p);
        model.buildTree({big}, {300, 300}, QRectF(-50, -50, 500, 500));
        r.clear();
        // The same area again must cause no new bake, since this may be called often while nothing
        // moves.
        model.refreshVisibleArea(QRectF(-50, -50, 500, 500));
        QVERIFY(r.events.isEmpty());
        model.refreshVisibleArea(QRectF(150.5, -50, 500, 500));
        QCOMPARE(r.events, (QStringList{"bake 0", "element 0"}));
        QCOMPARE(r.bakes[0].visibleRect, half);
    }

    // A field past the size cap is never asked for: the element keeps its old one.
    void fieldOverTheCapKeepsTheOld()
    {
        RecordingRenderer r;
        GlassTreeModel model(r);
        model.buildTree({contourSlab(100, 50, 0, 0)}, {3000, 300}, std::nullopt);
        r.clear();
        model.updateTree({contourSlab(2100, 50, 0, 0)}, {3000, 300}, std::nullopt);
        QCOMPARE(r.events, QStringList{"element 0"});
        // The element is set up for the new slab, but its bake still has the size of the first
        // one. No "bake 0" in the log shows that the larger field was not requested.
        QCOMPARE(model.built()->elements[0].bake->size, QSizeF(100, 50));
    }

    void effectiveSlabs_data()
    {
        QTest::addColumn<double>("cornerRadius");
        QTest::addColumn<bool>("provider");
        QTest::addColumn<double>("radius");
        // The size is 200 by 40, so half the height, 20, is the largest radius. A negative radius
        // asks for just that, and larger ones are cut to it.
        QTest::newRow("-1 is a capsule") << -1.0 << false << 20.0;
        QTest::newRow("100 on 40 high") << 100.0 << false << 20.0;
        QTest::newRow("12") << 12.0 << false << 12.0;
        // The provider's 1000 replaces the fixed radius of 5 and is then cut to 20 like the
        // others.
        QTest::newRow("provider past half") << 5.0 << true << 20.0;
    }
    void effectiveSlabs()
    {
        QFETCH(double, cornerRadius);
        QFETCH(bool, provider);
        const std::function<double(double)> radii = provider ? [](double) { return 1000.0; } : std::function<double(double)>();
        // A slab with a NaN width is unusable. A list holding nothing else is treated like an
        // empty one, and both give a single slab that covers the whole size.
        GlassSlab bad = box(kNaN, 10, 2, 0, 0);
        for (const std::vector<GlassSlab>& list : {std::vector<GlassSlab>{}, std::vector<GlassSlab>{bad}}) {
            const auto out = glass_sync::effectiveSlabs(&list, {200, 40}, cornerRadius, radii);
            QCOMPARE(int(out.size()), 1);
            QCOMPARE(out[0].width, 200.0);
            QCOMPARE(out[0].height, 40.0);
            QVERIFY(!out[0].left && !out[0].top && !out[0].contour);
            QTEST(out[0].cornerRadius, "radius");
        }
    }

    void syncRules()
    {
        RecordingRenderer r;
        GlassPillSync sync(r);
        GlassSlabList list = listOf({box(40, 20, 10, 0, 0), box(40, 20, 10, 50, 0)});
        // The lambda holds the list by reference, so assigning to it below changes what the next
        // sync sees. The list has to outlive the last sync.
        sync.setSlabsProvider([&list](double, double) { return list; });
        sync.syncTree({100, 20});
        QCOMPARE(r.events, (QStringList{"lens", "built 2"}));
        QCOMPARE(r.lens, 0.0);

        // The same storage: only the lens is looked at.
        r.clear();
        sync.syncTree({100, 20});
        QVERIFY(r.events.isEmpty());
        // The provider is asked on each sync, even when the answer turns out to be the same list,
        // so it should be cheap to call.
        QCOMPARE(sync.providerCalls(), 2);

        // A fresh list with equal values changes nothing.
        list = listOf({box(40, 20, 10, 0, 0), box(40, 20, 10, 50, 0)});
        sync.syncTree({100, 20});
        QVERIFY(r.events.isEmpty());
        // 0.05 pt: nothing; 0.2 pt: that element in place.
        list = listOf({box(40, 20, 10, 0.05, 0), box(40, 20, 10, 50, 0)});
        sync.syncTree({100, 20});
        QVERIFY(r.events.isEmpty());
        list = listOf({box(40, 20, 10, 0.2, 0), box(40, 20, 10, 50, 0)});
        sync.syncTree({100, 20});
        QCOMPARE(r.events, QStringList{"element 0"});
        // A kind change rebuilds.
        r.clear();
        GlassSlab ellipse = box(40, 20, 10, 50, 0);
        ellipse.ellipse = true;
        list = listOf({box(40, 20, 10, 0.2, 0), ellipse});
        sync.syncTree({100, 20});
        QCOMPARE(r.events, QStringList{"built 2"});
        // An equal block does not rebuild; a changed field does, at the next sync.
        r.clear();
        QVERIFY(!sync.setParams(NativeGlassParams::standard()));
        NativeGlassParams zoomed = NativeGlassParams::standard();
        zoomed.backdropZoom = 0.5;
        QVERIFY(sync.setParams(zoomed));
        // The old tree is dropped at once, and the new lens strength is sent at once too. The new
        // tree waits for the next sync, because setParams has no slabs or size to build from.
        QVERIFY(!sync.model().built());
        QCOMPARE(r.lens, 0.5);
        sync.syncTree({100, 20});
        // The "lens" entry comes from setParams. The sync finds the strength unchanged and sends
        // only the build.
        QCOMPARE(r.events, (QStringList{"lens", "built 2"}));
        // Nothing for an empty or NaN size.
        r.clear();
        sync.syncTree({0, 20});
        sync.syncTree({kNaN, 20});
        QVERIFY(r.events.isEmpty());
    }

    // A slab shrinking to nothing hides its element instead of leaving ghost glass.
    void shrunkSlabLeavesNoGhost()
    {
        RecordingRenderer r;
        GlassPillSync sync(r);
        GlassSlabList list = listOf({box(40, 20, 10, 0, 0), box(40, 20, 10, 50, 0)});
        sync.setSlabsProvider([&list](double, double) { return list; });
        sync.syncTree({100, 20});
        list = listOf({box(40, 20, 10, 0, 0), box(0, 20, 10, 50, 0)});
        r.clear();
        sync.syncTree({100, 20});
        // The element stays in the list at its index, hidden, so the slabs and elements still line
        // up and no rebuild is needed.
        QCOMPARE(r.events, QStringList{"element 1"});
        QVERIFY(sync.model().built()->elements[1].hidden);
        glass_uniforms::Frame frame;
        // A first value of -1 marks a hidden element in the packed block.
        QCOMPARE(glass_uniforms::pack(*sync.model().built(), frame).elementInfo[1][0], -1.0f);
        // Growing back shows it again in place.
        list = listOf({box(40, 20, 10, 0, 0), box(40, 20, 10, 50, 0)});
        r.clear();
        sync.syncTree({100, 20});
        QCOMPARE(r.events, QStringList{"element 1"});
        QVERIFY(!sync.model().built()->elements[1].hidden);
        // Built with a zero slab, a later change rebuilds (fewer elements than slabs).
        RecordingRenderer r2;
        GlassPillSync fresh(r2);
        list = listOf({box(40, 20, 10, 0, 0), box(0, 20, 10, 50, 0)});
        fresh.setSlabsProvider([&list](double, double) { return list; });
        fresh.syncTree({100, 20});
        // A slab that is empty at build time gets no element at all, unlike one that shrinks
        // later.
        QCOMPARE(int(fresh.model().built()->elements.size()), 1);
        list = listOf({box(40, 20, 10, 0, 0), box(30, 20, 10, 50, 0)});
        r2.clear();
        fresh.syncTree({100, 20});
        QCOMPARE(r2.events, QStringList{"built 2"});
    }

    void overSixtyFourSlabs()
    {
        RecordingRenderer r;
        GlassPillSync sync(r);
        std::vector<GlassSlab> many;
        for (int i = 0; i < 70; ++i)
            many.push_back(box(4, 4, 1, i * 5, 0));
        GlassSlabList list = listOf(many);
        sync.setSlabsProvider([&list](double, double) { return list; });
        // This must come before the sync that warns, and QTest fails the test if the message does
        // not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("70 slabs.*first 64"));
        sync.syncTree({400, 4});
        QCOMPARE(int(sync.model().built()->elements.size()), 64);
        list = listOf(many); // a new list: one warning only
        sync.syncTree({401, 4});
        QCOMPARE(int(sync.model().built()->elements.size()), 64);
    }

    void movingFieldDensity()
    {
        // With the margin on both sides this is 76 by 46, far below the limit, so the field keeps
        // its full density.
        QCOMPARE(glass_tree::movingFieldScale({60, 30}, 8), 1.0);
        const double notch = glass_tree::movingFieldScale({640, 240}, 84);
        QVERIFY(notch < 1 && notch > 0.9);
        // 640 + 168 = 808 by 240 + 168 = 408 is 329,664 points, above the limit of 300,000. The
        // scale applies to both sides, so it is the root of 300,000 / 329,664, about 0.95. The
        // extra 1 allows for rounding.
        QVERIFY((640 + 168) * (240 + 168) * notch * notch <= 0.3e6 + 1);
        // An empty field has no area to divide by and has to give 1, not infinity or NaN.
        QCOMPARE(glass_tree::movingFieldScale({0, 0}, 0), 1.0);
    }

    void lensStrength_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("strength");
        QTest::newRow("1") << 1.0 << 0.0;
        QTest::newRow("0.5") << 0.5 << 0.5;
        // The strength is not simply 1 - zoom, which would give 0.6 here. It reaches its ceiling
        // of 0.75 at this zoom, and 0.2 adds nothing more. Zooms above 1 and NaN give no lens.
        QTest::newRow("0.4") << 0.4 << 0.75;
        QTest::newRow("0.2") << 0.2 << 0.75;
        QTest::newRow("2") << 2.0 << 0.0;
        QTest::newRow("NaN") << kNaN << 0.0;
    }
    void lensStrength()
    {
        QFETCH(double, zoom);
        QTEST(glass_lens::lensStrength(zoom), "strength");
    }

    void lensOutline()
    {
        GlassSlab centred = box(40, 20, 30, 0, 5);
        centred.left.reset();
        GlassSlab ellipse = box(10, 10, 0, 0, 0);
        ellipse.ellipse = true;
        const QPainterPath path = glass_lens::lensOutlinePath({centred, ellipse, box(0, 10, 0, 0, 0)}, 100);
        // The first slab is centred in 100, so it spans x from 30 to 70 and y from 5 to 25. The
        // ellipse extends the bounds to (0, 0), and the slab without a width adds nothing.
        QCOMPARE(path.boundingRect(), QRectF(0, 0, 70, 25));
        QVERIFY(path.contains(QPointF(50, 15)));
        // The radius of 30 is held to 10, so the corner's centre is (40, 15). This point is about
        // 12.7 away from it, outside the curve but inside the slab's rectangle.
        QVERIFY(!path.contains(QPointF(31, 6))); // the rounded corner
        QVERIFY(path.contains(QPointF(5, 5)));
    }

    // Whatever the block holds, the shader gets finite numbers.
    void uniformsAreSanitised()
    {
        NativeGlassParams p = NativeGlassParams::standard();
        // Goes through the block's own field table, so a number field added to that table is
        // covered without a change here.
        for (const auto& f : NativeGlassParams::numberFields())
            p.*f.member = kNaN;
        RecordingRenderer r;
        GlassTreeModel model(r);
        model.setParams(p);
        model.buildTree({box(40, 20, 10, 0, 0)}, {40, 20}, std::nullopt);
        glass_uniforms::Frame frame;
        frame.lensStrength = kNaN;
        const GlassUniformBlock b = glass_uniforms::pack(*model.built(), frame);
        // Reads the whole block as a row of floats, which requires that it holds nothing but
        // floats. An integer member would be checked as if its bits were a float.
        const float* f = reinterpret_cast<const float*>(&b);
        for (std::size_t i = 0; i < sizeof b / sizeof(float); ++i)
            QVERIFY2(std::isfinite(f[i]), qPrintable(QStringLiteral("float %1").arg(i)));
        QCOMPARE(b.refraction[1], 10.0f);
        // The sanitising must not remove the element: its geometry is valid, and only the
        // parameters were NaN.
        QCOMPARE(b.elementCount, 1.0f);
    }
};

// The model needs no window system, so the test runs with a plain core application. The moc output
// is included after the class because a Q_OBJECT class defined in a .cpp file has no header to
// generate it from.
QTEST_GUILESS_MAIN(TestNativeGlassModel)
#include "test_native_glass_model.moc"

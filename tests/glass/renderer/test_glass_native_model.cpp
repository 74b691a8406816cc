/*
 * Checks how a parameter block and a list of slabs turn into filter rows, element rectangles and
 * renderer calls. Some tests pass NativeGlassParams or slabs straight to functions that need no
 * tree. The others drive a GlassTree through build, sync and its setters, and read the callbacks
 * from a RecordingGlassRenderer. That log is usually cleared between steps, so a comparison covers
 * just the step before it. The recorder is declared before the tree that calls it, so it outlives
 * the tree.
 */
#include "glass/renderer/native/glass_filter_inputs.h"
#include "glass/renderer/native/glass_tree.h"
#include "glass/renderer/sdf_range.h"
#include "support/non_finite.h"

#include <QtTest>

#include <cmath>
#include <cstring>

using namespace tarvik;
using tarvik::testing::kNaN;

namespace {

// What the tree asked its renderer to do, in order.
class RecordingGlassRenderer : public GlassTree::Renderer {
public:
    // Compared as a whole list, so an extra or misplaced call fails a test as surely as a missing
    // one.
    QStringList calls;
    void built(const GlassTree&) override { calls << "built"; }
    void cleared() override { calls << "cleared"; }
    void resized(const GlassTree&) override { calls << "resized"; }
    // The index is part of the text, so a test can tell which slab was configured: index 1 gives
    // "element 1".
    void elementConfigured(const GlassTree&, std::size_t i) override { calls << QString("element %1").arg(i); }
    void filterChanged(const GlassTree&) override { calls << "filter"; }
    void smoothnessChanged(const GlassTree&) override { calls << "smoothness"; }
};

// A side that is left out stays empty instead of becoming 0, which matters because a slab without
// a left is centred.
GlassSlab boxSlab(double w, double h, double r, std::optional<double> left = {}, std::optional<double> top = {})
{
    GlassSlab s;
    s.width = w;
    s.height = h;
    s.cornerRadius = r;
    s.left = left;
    s.top = top;
    return s;
}

// The contour runs in the slab's own coordinates from (0, 0), while left and top place the slab in
// the view.
GlassSlab contourSlab(double w, double h, double left, double top)
{
    GlassSlab s = boxSlab(w, h, 0, left, top);
    // Repeated points add no area, so the outline is a plain w by h rectangle.
    s.contour = std::vector<QPointF>{{0, 0}, {w, 0}, {w, 0}, {w, h}, {w, h}, {0, h}, {0, h}, {0, 0}, {0, 0}, {0, 0}};
    return s;
}

// A missing key gives NaN, which equals no finite expected number, so a misspelt key fails the
// comparison instead of dereferencing null. The row's kind is not looked at; tests that care
// whether a row is absent or cleared check the kind themselves.
double numberOf(const GlassFilterInputs& in, const char* key)
{
    const auto* row = in.row(key);
    return row ? row->a : kNaN;
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The class has no fields, so no test depends on what
// another left behind.
class TestGlassNativeModel : public QObject {
    Q_OBJECT
private slots:
    void standardRowsInOrder()
    {
        const NativeGlassParams& p = NativeGlassParams::standard();
        // Scale 1 leaves the shadow rows as the block has them, so they can be compared with p
        // directly.
        const GlassFilterInputs in = GlassFilterInputs::make(p, 1);
        // The filter's inputs are read by position: every key, in order.
        const char* const order[] = {
            "inputSourceSublayerName",         "inputShadowOffset",
            "inputShadowAmount",               "inputShadowHeight",
            "inputShadowDistanceOffset",       "inputShadowBlurRadius",
            "inputShadowRadius",               "inputShadowColorMatrixBlack",
            "inputShadowColorMatrixWhite",     "inputShadowColorMatrixSaturation",
            "inputShadowColorMatrixFillColor", "inputShadowOpacity",
            "inputShadowVibrancyContribution", "inputBlurRadius",
            "inputBlurDistance0",              "inputBlurDistance1",
            "inputBlurDistance2",              "inputBlurDistance3",
            "inputBlurDistance4",              "inputBlurOpacity0",
            "inputBlurOpacity1",               "inputBlurOpacity2",
            "inputBlurOpacity3",               "inputBlurOpacity4",
            "inputInnerRefractionAmount",      "inputInnerRefractionHeight",
            "inputOuterRefractionAmount",      "inputOuterRefractionHeight",
            "inputRefractionDistance0",        "inputRefractionDistance1",
            "inputRefractionOpacity",          "inputAberrationAmount",
            "inputAberrationHeight",           "inputAberrationOffset",
            "inputAberrationAngle",            "inputFaceOpacity",
            "inputFaceColorMatrixBlack",       "inputFaceColorMatrixWhite",
            "inputFaceColorMatrixSaturation",  "inputFaceColorMatrixFillColor",
            "inputBleedAmount",                "inputBleedHeight",
            "inputBleedBlurRadius",            "inputBleedOpacity",
            "inputBleedDistance0",             "inputBleedDistance1",
            "inputBleedColorMatrixBlack",      "inputBleedColorMatrixWhite",
            "inputBleedColorMatrixSaturation", "inputBleedColorMatrixFillColor",
            "inputBleedDarkenBlend",           "inputSDRHoldingToneEnabled",
            "inputMaxHeadroom",                "inputSDRGradientDistance0",
            "inputSDRGradientDistance1",       "inputSDRShadowOpacity",
        };
        // A row added to or taken from the filter stops the build here until this list agrees. The
        // loop below needs equal lengths too, since one index walks both arrays.
        static_assert(std::size(order) == GlassFilterInputs::kRowCount);
        for (std::size_t i = 0; i < std::size(order); ++i) {
            // A row that was never filled in has a null key; this stops at it and reports its
            // position.
            QVERIFY2(in.rows[i].key, qPrintable(QString::number(i)));
            QCOMPARE(QByteArray(in.rows[i].key), QByteArray(order[i]));
        }
        // The numbers used from here on are positions in the list above. Row 1 is the shadow
        // offset, which carries two values: x in a and y in b.
        QCOMPARE(in.rows[1].kind, GlassFilterInputs::Kind::size);
        QCOMPARE(in.rows[1].b, p.shadowOffsetY);
        // Row 10 is the shadow's fill colour.
        QCOMPARE(in.rows[10].color->alpha(), 0.3);
        QCOMPARE(in.rows[39].kind, GlassFilterInputs::Kind::color); // the standard tint
        // Row 49 is the bleed's fill colour. Cleared is a kind of its own, distinct from both
        // color and absent.
        QCOMPARE(in.rows[49].kind, GlassFilterInputs::Kind::cleared);
        QCOMPARE(numberOf(in, "inputMaxHeadroom"), 9999.0);
        QCOMPARE(numberOf(in, "inputInnerRefractionAmount"), p.innerRefractionAmount);
        // The second highlight lies half a turn, pi radians, from highlightAngle.
        QCOMPARE(in.highlights[1].angle, p.highlightAngle + M_PI);
        QCOMPARE(in.highlights[0].color, p.highlightColorA);
    }

    // Each row pairs the scale passed in with the factor the shadow rows must show. The scale is
    // held to the range 0 to 1, and NaN counts as 1, so an invalid scale leaves the shadow at full
    // strength instead of spreading NaN into the filter.
    void shadowScaleZeroesSevenInputs_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("factor");
        QTest::newRow("0") << 0.0 << 0.0;
        QTest::newRow("negative") << -3.0 << 0.0;
        QTest::newRow("2 acts as 1") << 2.0 << 1.0;
        QTest::newRow("NaN acts as 1") << kNaN << 1.0;
        QTest::newRow("half") << 0.5 << 0.5;
    }
    // The offset counts as one of the seven inputs, though both of its parts are scaled.
    void shadowScaleZeroesSevenInputs()
    {
        QFETCH(double, scale);
        QFETCH(double, factor);
        NativeGlassParams p = NativeGlassParams::standard();
        // Non-zero values make a forgotten multiplication visible: at a factor of 0.5 the amount 6
        // must come out as 3 and the opacity 0.4 as 0.2.
        p.shadowOpacity = 0.4;
        p.shadowAmount = 6;
        p.shadowOffsetX = 2;
        p.shadowDistanceOffset = 3;
        const GlassFilterInputs in = GlassFilterInputs::make(p, scale);
        QCOMPARE(in.row("inputShadowOffset")->a, 2 * factor);
        QCOMPARE(in.row("inputShadowOffset")->b, p.shadowOffsetY * factor);
        QCOMPARE(numberOf(in, "inputShadowAmount"), 6 * factor);
        QCOMPARE(numberOf(in, "inputShadowHeight"), p.shadowHeight * factor);
        QCOMPARE(numberOf(in, "inputShadowDistanceOffset"), 3 * factor);
        QCOMPARE(numberOf(in, "inputShadowBlurRadius"), p.shadowBlurRadius * factor);
        QCOMPARE(numberOf(in, "inputShadowRadius"), p.shadowRadius * factor);
        QCOMPARE(numberOf(in, "inputShadowOpacity"), 0.4 * factor);
        // The colour matrix and vibrancy are not scaled.
        QCOMPARE(numberOf(in, "inputShadowColorMatrixWhite"), p.shadowColorMatrixWhite);
        QCOMPARE(numberOf(in, "inputShadowVibrancyContribution"), p.shadowVibrancyContribution);
        QCOMPARE(numberOf(in, "inputShadowColorMatrixBlack"), p.shadowColorMatrixBlack);
        QCOMPARE(numberOf(in, "inputShadowColorMatrixSaturation"), p.shadowColorMatrixSaturation);
        const auto* fill = in.row("inputShadowColorMatrixFillColor");
        QCOMPARE(fill->kind, GlassFilterInputs::Kind::color);
        // The fill keeps its alpha of 0.3 in every row of the table, even at factor 0; the opacity
        // row carries the scale instead.
        QCOMPARE(*fill->color, GlassColor::rgb(GlassColorSpace::displayP3, 0, 0, 0, 0.3));
    }

    // Covers rows that depend on a second parameter: the bleed amount on the inner refraction, the
    // bleed height on the bleed amount, and the aberration rows on the aberration height.
    void bleedAndAberration()
    {
        NativeGlassParams p = NativeGlassParams::standard();
        p.innerRefractionAmount = 0;
        p.bleedAmount = 5;
        // With an inner refraction of 0 the bleed amount changes sign, so 5 becomes -5. With 0.3,
        // below, it keeps its sign.
        QCOMPARE(numberOf(GlassFilterInputs::make(p, 1), "inputBleedAmount"), -5.0);
        p.innerRefractionAmount = 0.3;
        QCOMPARE(numberOf(GlassFilterInputs::make(p, 1), "inputBleedAmount"), 5.0);
        // A bleed height of 0 falls back on the size of the bleed amount, without its sign: -4
        // gives a height of 4.
        p.bleedHeight = 0;
        p.bleedAmount = -4;
        QCOMPARE(numberOf(GlassFilterInputs::make(p, 1), "inputBleedHeight"), 4.0);

        p.aberrationAmount = 0.5;
        // A height of 0 switches off all four aberration rows although the amount is 0.5. The rows
        // keep their keys and are marked absent, so later rows do not shift in a list that is read
        // by position.
        p.aberrationHeight = 0;
        GlassFilterInputs in = GlassFilterInputs::make(p, 1);
        for (const char* key : {"inputAberrationAmount", "inputAberrationHeight", "inputAberrationOffset",
                                "inputAberrationAngle"})
            QCOMPARE(in.row(key)->kind, GlassFilterInputs::Kind::absent);
        // Only the height changes here, which shows that it was the height, not the amount, that
        // had switched the rows off.
        p.aberrationHeight = 3;
        in = GlassFilterInputs::make(p, 1);
        QCOMPARE(in.row("inputAberrationHeight")->kind, GlassFilterInputs::Kind::number);
        QCOMPARE(numberOf(in, "inputAberrationHeight"), 3.0);
    }

    // The five distances come from the blur distances of the block and an inner depth, here -20,
    // which none of them may pass.
    void ringDistances()
    {
        NativeGlassParams p = NativeGlassParams::standard();
        for (double* d : {&p.blurDistance0, &p.blurDistance1, &p.blurDistance2, &p.blurDistance3, &p.blurDistance4})
            *d = kNaN;
        // Each NaN distance is replaced by a default of its own, and the defaults rise from ring
        // to ring.
        QCOMPARE(GlassFilterInputs::ringDistances(p, -20), (std::array<double, 5>{-2, -1.5, -1, -0.5, 1}));
        for (double* d : {&p.blurDistance0, &p.blurDistance1, &p.blurDistance2, &p.blurDistance3, &p.blurDistance4})
            *d = -100;
        // A distance of -100 lies beyond the depth, so the first ring is lifted to -20. The others
        // must stay above the ring before them: 0.5 more for each of the next three, then 1.5 more
        // for the last, -18.5 + 1.5 = -17. These are the same steps as between the defaults above.
        QCOMPARE(GlassFilterInputs::ringDistances(p, -20), (std::array<double, 5>{-20, -19.5, -19, -18.5, -17}));
    }

    void smoothnessChangesWithoutRebuild()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        // Set before anything is built; the tree keeps the value and the build below picks it up.
        tree.setSdfSmoothness(4.0);
        tree.build({boxSlab(100, 40, 20)}, QSizeF(100, 40));
        QCOMPARE(tree.smoothness().field, 4.0);
        rec.calls.clear();
        // A difference of 0.005 is too small to pass on, so the renderer is left alone.
        tree.setSdfSmoothness(4.005);
        QVERIFY(rec.calls.isEmpty());
        // Without an override the field smoothness goes back to that of the parameter block. One
        // call reports it and nothing is rebuilt.
        tree.setSdfSmoothness(std::nullopt);
        QCOMPARE(rec.calls, QStringList{"smoothness"});
        QCOMPARE(tree.smoothness().field, NativeGlassParams::standard().sdfSmoothness);
        QCOMPARE(tree.smoothness().highlight, 10.0); // a quarter of the built height
        // A size change in place keeps the highlight smoothness of the build.
        tree.sync({boxSlab(100, 60, 20)}, QSizeF(100, 60));
        // A quarter of the new height would be 60 / 4 = 15, so 10 shows that the value was not
        // worked out again.
        QCOMPARE(tree.smoothness().highlight, 10.0);
        // NaN and negative overrides count as none.
        for (double bad : {kNaN, -1.0}) {
            rec.calls.clear();
            tree.setSdfSmoothness(bad);
            // No override is in force at this point, so a value that counts as none changes
            // nothing and no call is due.
            QVERIFY(rec.calls.isEmpty());
            QCOMPARE(tree.smoothness().field, NativeGlassParams::standard().sdfSmoothness);
        }
        QCOMPARE(tree.builds(), 1);
    }

    void shadowScaleRewritesFilterOnly()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        tree.build({boxSlab(100, 40, 20)}, QSizeF(100, 40));
        rec.calls.clear();
        // A new tree already acts as if the scale were 1, so setting 1 is no change.
        tree.setShadowScale(1);
        QVERIFY(rec.calls.isEmpty());
        tree.setShadowScale(0);
        QCOMPARE(rec.calls, QStringList{"filter"});
        // The filter callback is handed just the tree, so the new rows have to be readable from
        // it.
        QCOMPARE(numberOf(tree.filter(), "inputShadowRadius"), 0.0);
        QCOMPARE(tree.builds(), 1);
    }

    void margins_data()
    {
        QTest::addColumn<double>("shadowOpacity");
        QTest::addColumn<double>("sdrShadowOpacity");
        QTest::addColumn<double>("shadowRadius");
        QTest::addColumn<double>("margin");
        // With both opacities at 0 the radius of 24 does not count, and the margin is the least
        // one, 8.
        QTest::newRow("no shadow") << 0.0 << 0.0 << 24.0 << 8.0;
        QTest::newRow("reach 200 capped") << 0.3 << 0.0 << 200.0 << 160.0;
        // Lengths that are NaN add nothing, so the margin falls back to 8 and does not become NaN
        // itself.
        QTest::newRow("NaN reach") << 0.3 << 0.0 << kNaN << 8.0;
    }
    void margins()
    {
        QFETCH(double, shadowOpacity);
        QFETCH(double, sdrShadowOpacity);
        QFETCH(double, shadowRadius);
        QFETCH(double, margin);
        NativeGlassParams p = NativeGlassParams::standard();
        p.shadowOpacity = shadowOpacity;
        p.sdrShadowOpacity = sdrShadowOpacity;
        p.shadowRadius = shadowRadius;
        // Takes the offsets and the blur out of the sum, so that the radius from the table decides
        // the result.
        p.shadowOffsetX = p.shadowOffsetY = 0;
        p.shadowBlurRadius = 0;
        // The NaN row spoils the remaining shadow lengths too; a valid one left over could lift
        // the margin above 8.
        if (std::isnan(shadowRadius))
            for (double* v : {&p.shadowOffsetX, &p.shadowOffsetY, &p.shadowBlurRadius, &p.shadowHeight,
                              &p.shadowAmount, &p.shadowDistanceOffset})
                *v = kNaN;
        QCOMPARE(GlassTree::margin(p), margin);
    }

    void elementGeometry()
    {
        NativeGlassParams p = NativeGlassParams::standard();
        // With this shadow off the margin for the standard block comes out as 8, which the contour
        // numbers below build on.
        p.sdrShadowOpacity = 0;
        const QSizeF view(300, 100);
        const GlassElement box = GlassTree::configureElement(boxSlab(40, 20, 30, 10, 5), view, p);
        QCOMPARE(box.kind, GlassElement::Kind::box);
        // The radius of 30 is cut to half the shorter side: min(40, 20) / 2 = 10.
        QCOMPARE(box.cornerRadius, 10.0);
        QCOMPARE(box.rect, QRectF(10, 5, 40, 20)); // no margin: exactly the slab

        const GlassElement contour = GlassTree::configureElement(contourSlab(100, 50, 30, 20), view, p);
        // A contour's rectangle grows by the margin of 8 on every side: x is 30 - 8 = 22, y is 20
        // - 8 = 12, the width 100 + 16 = 116 and the height 50 + 16 = 66.
        QCOMPARE(contour.rect, QRectF(22, 12, 116, 66));
        // The first distance is the margin again; the second, below, depends on the parameter
        // block alone and not on the slab.
        QCOMPARE(contour.zeroValueDistance, 8.0);
        QCOMPARE(contour.oneValueDistance, sdf_range::sdfInnerDepth(p));
        QVERIFY(contour.bake);
        // The bake holds the slab's own size, without the margin that is part of rect.
        QCOMPARE(contour.bake->size, QSizeF(100, 50));

        // Without a left the slab is centred.
        QCOMPARE(GlassTree::configureElement(boxSlab(100, 20, 0), view, p).rect.x(), 100.0);
    }

    void updatesInPlaceAndRebuildsOnKindChange()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        const QSizeF size(200, 60);
        // The first sync finds no tree and builds one. A build is reported by a single call, with
        // no element calls after it.
        tree.sync({boxSlab(40, 20, 5, 10, 10), boxSlab(40, 20, 5, 100, 10)}, size);
        QCOMPARE(rec.calls, QStringList{"built"});
        rec.calls.clear();
        // Under 0.1 point: nothing; the second slab moved for real: only it is configured.
        tree.sync({boxSlab(40, 20, 5, 10.05, 10), boxSlab(40, 20, 5, 100.2, 10)}, size);
        QCOMPARE(rec.calls, QStringList{"element 1"});
        // The skipped move of 0.05 is not stored in the element either, so x is still 10 and not
        // 10.05.
        QCOMPARE(tree.elements()[0].rect.x(), 10.0);
        rec.calls.clear();
        // Place and size are the same, but the second slab turns from a box into a contour. An
        // element does not change its kind in place, so the whole tree is built again.
        tree.sync({boxSlab(40, 20, 5, 10, 10), contourSlab(40, 20, 100, 10)}, size);
        QCOMPARE(rec.calls, QStringList{"built"});
        rec.calls.clear();
        tree.sync({boxSlab(40, 20, 5, 10, 10), contourSlab(40, 20, 100, 10)}, QSizeF(210, 60));
        // A new view size configures both elements although no slab changed, and resized is
        // reported before them.
        QCOMPARE(rec.calls, (QStringList{"resized", "element 0", "element 1"}));
        // The first sync and the change of kind; the other two syncs worked in place.
        QCOMPARE(tree.builds(), 2);
    }

    void shrinkingSlabHidesItsElement()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        tree.sync({boxSlab(40, 20, 5, 10, 10), boxSlab(40, 20, 5, 100, 10)}, QSizeF(200, 60));
        // A width of 0 hides the element but keeps it in the list, so elements and slabs still
        // match by index.
        tree.sync({boxSlab(40, 20, 5, 10, 10), boxSlab(0, 20, 5, 100, 10)}, QSizeF(200, 60));
        QVERIFY(!tree.elements()[0].hidden);
        QVERIFY(tree.elements()[1].hidden);
    }

    void parameterChangeRebuildsEqualBlockNot()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        tree.sync({boxSlab(40, 20, 5)}, QSizeF(100, 40));
        // An equal block must not discard the tree. If it did, the sync below would count a second
        // build.
        tree.setParams(NativeGlassParams::standard());
        tree.sync({boxSlab(40, 20, 5)}, QSizeF(100, 40));
        QCOMPARE(tree.builds(), 1);
        NativeGlassParams p = NativeGlassParams::standard();
        p.faceOpacity = 0.5;
        tree.setParams(p);
        // A block that differs drops the built tree at once. The new build waits for the next
        // sync, which brings the slabs and the view size.
        QVERIFY(!tree.isBuilt());
        tree.sync({boxSlab(40, 20, 5)}, QSizeF(100, 40));
        QCOMPARE(tree.builds(), 2);
    }

    void overSixtyFourSlabsWarnsOnce()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        std::vector<GlassSlab> many(70, boxSlab(4, 4, 1));
        // QTest expects this warning and fails the test if it does not come. One ignoreMessage
        // covers one message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("only the first 64"));
        tree.build(many, QSizeF(100, 40));
        tree.build(many, QSizeF(100, 41));
        QCOMPARE(tree.elements().size(), std::size_t(64));
    }

    // Past 64 slabs only the first 64 are drawn, and only they decide what a layout changes.
    void anOverLongListChangesOnlyByItsDrawnSlabs()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        const QSizeF size(500, 40);
        std::vector<GlassSlab> many;
        for (int i = 0; i < 70; ++i)
            many.push_back(boxSlab(4, 4, 1, 6.0 * i, 10));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("glass of 70 slabs: only the first 64"));
        // The warning expected above is taken by ignoreMessage; a further one of this kind, from
        // any later sync, fails the test.
        QTest::failOnWarning(QRegularExpression("slabs: only the first"));
        tree.sync(many, size);
        QCOMPARE(rec.calls, QStringList{"built"});
        // The tree keeps the shortened list. Measured against the full 70 slabs, every later sync
        // would look like a change of count.
        QCOMPARE(tree.slabs().size(), std::size_t(64));
        rec.calls.clear();
        tree.sync(many, size); // the same list
        QVERIFY2(rec.calls.isEmpty(), qPrintable(rec.calls.join(", ")));
        many[66].left = 2.0; // an undrawn slab moves; one more undrawn
        many.push_back(boxSlab(8, 8, 1));
        // The list now has 71 slabs, but its first 64 are as before, so there is nothing to
        // report.
        tree.sync(many, size);
        QVERIFY2(rec.calls.isEmpty(), qPrintable(rec.calls.join(", ")));
        // Slab 3 stood at 6.0 * 3 = 18, so this is well past the 0.1 point that counts as a move.
        many[3].left = 30.5; // a drawn slab moves: it alone, in place
        tree.sync(many, size);
        QCOMPARE(rec.calls, QStringList{"element 3"});
        QCOMPARE(tree.elements()[3].rect.x(), 30.5);
        QCOMPARE(tree.builds(), 1);
    }

    void unavailableBuildsNothing()
    {
        RecordingGlassRenderer rec;
        GlassTree tree(rec);
        // While the tree is unavailable, sync neither builds nor leaves any elements behind.
        tree.setAvailable(false);
        tree.sync({boxSlab(40, 20, 5)}, QSizeF(100, 40));
        QVERIFY(!tree.isBuilt());
        QVERIFY(tree.elements().empty());
    }

    // The list comes first, then the view's width and height, the radius for the default slab, and
    // a function that may replace that radius.
    void effectiveSlabs()
    {
        // Nothing finite: one default slab over the view.
        const std::vector<GlassSlab> bad{boxSlab(kNaN, 10, 0)};
        auto slabs = glass_sync::effectiveSlabs(&bad, 80, 40, -1, {});
        QCOMPARE(slabs.size(), std::size_t(1));
        QCOMPARE(slabs[0].width, 80.0);
        QCOMPARE(slabs[0].cornerRadius, 20.0); // -1: a capsule
        // Having no list is treated like a list with nothing usable. The radius of 100 is cut to
        // half the shorter side, 40 / 2 = 20.
        QCOMPARE(glass_sync::effectiveSlabs(nullptr, 80, 40, 100, {})[0].cornerRadius, 20.0);
        QCOMPARE(glass_sync::effectiveSlabs(nullptr, 80, 40, 6, {})[0].cornerRadius, 6.0);
        // The function turns 6 into 99 and the result is still 20, so the limit is applied after
        // the function.
        QCOMPARE(glass_sync::effectiveSlabs(nullptr, 80, 40, 6, [](double) { return 99.0; })[0].cornerRadius, 20.0);
        const std::vector<GlassSlab> mixed{boxSlab(kNaN, 10, 0), boxSlab(30, 10, 2)};
        // The slab with a NaN width is dropped and the other one stays; as one is usable, no
        // default slab is added.
        QCOMPARE(glass_sync::effectiveSlabs(&mixed, 80, 40, -1, {}).size(), std::size_t(1));
        QCOMPARE(glass_sync::effectiveSlabs(&mixed, 80, 40, -1, {})[0].width, 30.0);
    }

    // The strength is 0 for a zoom of 1 or more and for NaN, and it rises as the zoom falls below
    // 1. The numbers fit (1 / zoom - 1) / 2 with a top of 0.75: 0.4 gives 1.5 / 2 = 0.75, and 0.2
    // would give 2 but is held at 0.75.
    void lensStrengthOfZoom_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("strength");
        QTest::newRow("1") << 1.0 << 0.0;
        QTest::newRow("0.5") << 0.5 << 0.5;
        QTest::newRow("0.4") << 0.4 << 0.75;
        QTest::newRow("0.2") << 0.2 << 0.75;
        QTest::newRow("2") << 2.0 << 0.0;
        QTest::newRow("NaN") << kNaN << 0.0;
    }
    void lensStrengthOfZoom()
    {
        QFETCH(double, zoom);
        QFETCH(double, strength);
        NativeGlassParams p = NativeGlassParams::standard();
        p.backdropZoom = zoom;
        QCOMPARE(lensStrength(p), strength);
    }
};

// The test class is defined in a .cpp file, so the moc output for its Q_OBJECT is included below.
TARVIK_TEST_APPLESS_MAIN(TestGlassNativeModel)
#include "test_glass_native_model.moc"

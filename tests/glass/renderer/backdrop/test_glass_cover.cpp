#include "glass/renderer/native/glass_cover.h"
#include "glass/renderer/native/native_glass_material.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include <QRegion>
#include <QtTest>

using namespace tarvik;

namespace {

QRegion quadRegion(const std::vector<CoverQuad>& quads)
{
    QRegion r;
    for (const CoverQuad& q : quads)
        r += q.rect;
    return r;
}

long long regionArea(const QRegion& region)
{
    long long a = 0;
    for (const QRect& r : region)
        a += (long long)r.width() * r.height();
    return a;
}

QRegion rectsRegion(const std::vector<QRectF>& rects)
{
    QRegion r;
    for (const QRectF& q : rects)
        r += q.toAlignedRect();
    return r;
}

// A field of w x h texels: full inside `full`, else `outside`.
SDFField blockField(int w, int h, const QRegion& full, std::uint16_t outside)
{
    SDFField f;
    f.size = QSize(w, h);
    f.pixels.assign(std::size_t(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f.pixels[std::size_t(y * w + x) * 4] = full.contains(QPoint(x, y)) ? 0xffff : outside;
    summarize(f);
    return f;
}

} // namespace

class TestGlassCover : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The three kinds of quad lie apart and together cover every element and its reach
    // (without a shadow, only where elements may draw); no quad is larger than a tile; a core
    // quad lies inside a core, a shadow quad beyond every body; and each quad that measures
    // distances considers every element within reach of it.
    void quadsCoverEachPointOnce_data()
    {
        QTest::addColumn<std::vector<CoverElement>>("elements");
        QTest::addColumn<double>("reach");
        QTest::addColumn<bool>("shadowed");
        const double flat = 12;
        const CoverElement wide = glass_cover::box(QRectF(10, 10, 200, 80), 20, 2, flat);
        QTest::newRow("one box, shadowed") << std::vector<CoverElement>{wide} << 30.0 << true;
        QTest::newRow("one box, no shadow") << std::vector<CoverElement>{wide} << 0.0 << false;
        std::vector<CoverElement> row;
        for (int i = 0; i < 8; ++i)
            row.push_back(glass_cover::box(QRectF(8 + i * 78, 100, 64, 36), 18, 2, flat));
        QTest::newRow("a row of buttons") << row << 80.0 << true;
        CoverElement shaped = glass_cover::contour(QRectF(0, 0, 300, 120), nullptr, 8, -20, 2, 8);
        shaped.core = {QRectF(40.5, 30.2, 200, 30.8), QRectF(60.5, 61, 160, 29.2)};
        shaped.coreDepth = 20;
        shaped.coreAlone = true;
        QTest::newRow("a contour and a box over its core")
            << std::vector<CoverElement>{shaped, glass_cover::box(QRectF(120, 50, 40, 20), 6, 2, flat)} << 8.0 << true;
        QTest::newRow("hidden element") << std::vector<CoverElement>{CoverElement{}, wide} << 10.0 << true;
    }
    void quadsCoverEachPointOnce()
    {
        QFETCH(std::vector<CoverElement>, elements);
        QFETCH(double, reach);
        QFETCH(bool, shadowed);
        const double smoothing = 4;
        const GlassCover c = glass_cover::split(elements, reach, smoothing, shadowed);
        QRegion cover, bodies;
        for (const CoverElement& e : elements) {
            if (e.rect.isEmpty())
                continue;
            cover += (e.reached ? *e.reached : e.rect.adjusted(-reach - 1, -reach - 1, reach + 1, reach + 1)).toAlignedRect();
            bodies += rectsRegion(e.body);
        }
        const QRegion expected = shadowed ? cover : cover & bodies;
        const QRegion rim = quadRegion(c.rim), core = quadRegion(c.core), shadow = quadRegion(c.shadow);
        const QRegion all = rim + core + shadow;
        QCOMPARE(regionArea(rim) + regionArea(core) + regionArea(shadow), regionArea(all)); // none overlaps another
        QCOMPARE(regionArea(all ^ expected), 0);
        for (const auto* kind : {&c.rim, &c.core, &c.shadow})
            for (const CoverQuad& q : *kind)
                QVERIFY(q.rect.width() <= 32 && q.rect.height() <= 32);
        for (const CoverQuad& q : c.core) {
            bool inside = false;
            for (const CoverElement& e : elements)
                inside = inside || (rectsRegion(e.core).contains(q.rect) && q.depth == float(e.coreDepth));
            QVERIFY2(inside, qPrintable(QStringLiteral("core quad at %1, %2").arg(q.rect.x()).arg(q.rect.y())));
        }
        QVERIFY(!shadow.intersects(bodies));
        const double culled = reach + 1.25 * smoothing + 3;
        for (const auto* kind : {&c.rim, &c.shadow})
            for (const CoverQuad& q : *kind)
                for (std::size_t i = 0; i < elements.size(); ++i)
                    if (!elements[i].rect.isEmpty()
                        && elements[i].rect.adjusted(-culled, -culled, culled, culled).intersects(QRectF(q.rect)))
                        QVERIFY(q.first <= float(i) && float(i) < q.end);
        if (elements.size() == 2 && elements[0].coreAlone) {
            // The box deepens the contour's flat inside where it reaches: no core there.
            QVERIFY(!core.intersects(QRect(114, 44, 52, 32)));
            QVERIFY(core.contains(QPoint(60, 60)));
        }
    }

    // A contour's cover from its field's summary, in bands of rows that follow its outline:
    // it may draw where the field comes within the slack of its outline (a texel more each
    // way), and is flat where the field is full, far enough in from that region's edge that
    // no sample there reads a texel that is not.
    void contourCoverFromItsField()
    {
        // 2 texels a point; distances from 8 at the edge to -20 at the full value.
        const SDFField f = blockField(80, 40, QRect(20, 10, 40, 20), 0x4000);
        const QRectF drawn(100, 50, 40, 20);
        // 0x4000 encodes 8 - 0.25 * 28 = 1: within a slack of 2, so every texel may draw.
        CoverElement e = glass_cover::contour(drawn, &f, 8, -20, 2, 8);
        QCOMPARE(rectsRegion(e.body), QRegion(drawn.toRect()));
        QVERIFY(e.coreAlone);
        QCOMPARE(e.coreDepth, 20.0);
        // Three rows (a point and a texel) in, whole points; half a texel and a point in
        // across, and the slope's half point.
        QCOMPARE(e.core, std::vector<QRectF>{QRectF(100 + 10.25 + 1, 57, 19 - 2, 7)});
        // With a slack of 0.5 only the full block and a texel round it may draw.
        e = glass_cover::contour(drawn, &f, 8, -20, 0.5, 8);
        QCOMPARE(rectsRegion(e.body).boundingRect(), QRect(109, 54, 22, 12));
        for (const QRectF& b : e.body)
            QVERIFY(QRectF(100 + 9.5, 50 + 4.5, 21, 11).contains(b));

        // An L: a wide block over a narrow one. The bands narrow with it, and the flat inside
        // reaches into the wide block's corner, all of it over full texels.
        const QRegion ell = QRegion(20, 10, 40, 40) + QRegion(20, 50, 20, 40);
        const SDFField l = blockField(80, 100, ell, 0);
        const QRectF tall(100, 50, 40, 50);
        e = glass_cover::contour(tall, &l, 8, -20, 2, 8);
        const QRegion body = rectsRegion(e.body), core = rectsRegion(e.core);
        QVERIFY(body.contains(QPoint(125, 60)) && !body.contains(QPoint(125, 90)));
        QVERIFY(body.contains(QPoint(115, 90)));
        QVERIFY(core.contains(QPoint(125, 60)) && core.contains(QPoint(115, 80)));
        QVERIFY(!core.intersects(QRect(121, 75, 10, 30)));
        // Its shadow shows within its reach of the outline: past the field's margin it
        // reaches beyond the field, short of it only as far as the field comes that close.
        QCOMPARE(*e.reached, tall.adjusted(-1, -1, 1, 1));
        QCOMPARE(*glass_cover::contour(tall, &l, 8, -20, 2, 12).reached, tall.adjusted(-5, -5, 5, 5));
        QCOMPARE(*glass_cover::contour(tall, &l, 8, -20, 2, 4).reached, QRectF(100 + 9.5, 50 + 4.5, 21, 41));
        const SDFField empty = blockField(80, 100, {}, 0);
        QVERIFY(glass_cover::contour(tall, &empty, 8, -20, 2, 4).reached->isEmpty());
        for (const QRectF& c : e.core) {
            // Every texel a sample in the core blends (a texel round it, and a point below
            // for the slope) is full.
            const QRect texels = QRectF((c.x() - tall.x()) * 2 - 1, (c.y() - tall.y()) * 2 - 1, c.width() * 2 + 3,
                                        c.height() * 2 + 3)
                                     .toAlignedRect();
            QVERIFY2(ell.contains(texels), qPrintable(QStringLiteral("core band at %1").arg(c.y())));
        }

        // Without a summary, or with distances that make no sense, all of it may draw, flat nowhere.
        SDFField bare = f;
        bare.rows.clear();
        for (const SDFField* field : {static_cast<const SDFField*>(&bare), static_cast<const SDFField*>(nullptr)}) {
            e = glass_cover::contour(drawn, field, 8, -20, 2, 8);
            QCOMPARE(e.body, std::vector<QRectF>{drawn.adjusted(-2, -2, 2, 2)});
            QVERIFY(e.core.empty());
        }
        e = glass_cover::contour(drawn, &f, 1, -20, 2, 8);
        QVERIFY(e.body.size() == 1 && e.body[0].contains(drawn.adjusted(-1, -1, 1, 1)));
        QVERIFY(e.core.empty());
    }

    // The depth past which every rim effect is spent is the deepest of their bands, a point
    // more; a box is flat that far inside its edges or its corners' radius. The shadow's
    // reach.
    void flatPastTheDeepestBand()
    {
        NativeGlassUniforms u;
        u.refraction[1] = 10;
        u.refraction[3] = 15;
        u.bleed[1] = 26;
        u.bleed[2] = 0; // a bleed of no opacity takes no band
        u.derived[1] = 3;
        u.ringDistance[0] = -25;
        QCOMPARE(glass_cover::flatDepth(u), 26.0);
        u.bleed[2] = 1;
        QCOMPARE(glass_cover::flatDepth(u), 27.0);
        u.aberration[0] = 3;
        u.aberration[1] = 40;
        QCOMPARE(glass_cover::flatDepth(u), 41.0);

        // The shadow shows as far as it darkens by half a level at full opacity: a shadow at
        // half its size reaches as far, so that its quads stay as it grows.
        NativeGlassUniforms s;
        const float full[4] = {0, 8, 0.42f, 34}, full2[4] = {24, 20, 0, 0};
        std::copy(full, full + 4, s.shadow);
        std::copy(full2, full2 + 4, s.shadow2);
        const double falloff = glass_cover::shadowFalloff(24, 34);
        const double extent = glass_cover::shadowExtent(s, 1);
        QVERIFY(std::exp(std::pow(extent - 1 - 8, 2) * falloff) * 510 <= 1.0001);
        QVERIFY(std::exp(std::pow(extent - 2 - 8, 2) * falloff) * 510 > 1);
        NativeGlassUniforms half = s;
        for (float* v : {&half.shadow[1], &half.shadow[2], &half.shadow[3], &half.shadow2[0]})
            *v /= 2;
        QCOMPARE(glass_cover::shadowExtent(half, 0.5), extent);
        half.shadow[2] = 0;
        QCOMPARE(glass_cover::shadowExtent(half, 0.5), 0.0);
        QVERIFY(std::isinf(glass_cover::shadowExtent(s, 0)));

        CoverElement b = glass_cover::box(QRectF(0, 0, 100, 60), 18, 2, 12);
        QCOMPARE(b.core, std::vector<QRectF>{QRectF(18, 18, 64, 24)});
        QCOMPARE(b.coreDepth, 12.0);
        QVERIFY(!b.coreAlone);
        b = glass_cover::box(QRectF(0, 0, 100, 60), 4, 2, 12);
        QCOMPARE(b.core, std::vector<QRectF>{QRectF(12, 12, 76, 36)});
        b = glass_cover::box(QRectF(0, 0, 100, 60), 4, 2, std::numeric_limits<double>::infinity());
        QVERIFY(b.core.empty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestGlassCover)
#include "test_glass_cover.moc"

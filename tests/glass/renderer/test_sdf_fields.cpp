#include "glass/renderer/sdf/sdf_bake_request.h"
#include "glass/renderer/sdf/sdf_density.h"
#include "glass/renderer/sdf/sdf_field_source.h"
#include "glass/renderer/sdf/sdf_scratch.h"
#include "glass/renderer/sdf/sdf_scratch_worker.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
using SdfEdit = std::function<void(SDFBakeRequest&)>;

// A circle of radius r about (cx, cy) as four cubic segments.
std::vector<QPointF> circle(double cx, double cy, double r)
{
    const double k = 0.5522847498 * r;
    return {{cx + r, cy},     {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r},     {cx - k, cy + r},
            {cx - r, cy + k}, {cx - r, cy},     {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r},
            {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}};
}

SDFBakeRequest circleRequest(double margin = 8)
{
    SDFBakeRequest r;
    r.contour = circle(10, 10, 10);
    r.size = {20, 20};
    r.zeroValueDistance = margin;
    r.oneValueDistance = -20;
    return r;
}

// A graphics pass that answers a fixed field, or fails.
class FakePass final : public ContourFieldPass {
public:
    std::shared_ptr<const SDFField> bakeImage(const SDFBakeRequest&) override
    {
        ++calls;
        return answer;
    }
    std::shared_ptr<const SDFField> answer;
    int calls = 0;
};

// The signed distance a red value encodes.
double decodedDistance(std::uint16_t red, double zero, double one) { return zero - red / 65535.0 * (zero - one); }
} // namespace

Q_DECLARE_METATYPE(SdfEdit)

class TestSDFFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestCheck_data()
    {
        QTest::addColumn<SdfEdit>("edit");
        QTest::addColumn<bool>("bakeable");
        QTest::newRow("circle") << SdfEdit([](SDFBakeRequest&) {}) << true;
        QTest::newRow("three points") << SdfEdit([](SDFBakeRequest& r) { r.contour.resize(3); }) << false;
        QTest::newRow("NaN point") << SdfEdit([](SDFBakeRequest& r) { r.contour[5].setY(kNaN); }) << false;
        QTest::newRow("zero width") << SdfEdit([](SDFBakeRequest& r) { r.size.setWidth(0); }) << false;
        QTest::newRow("infinite height") << SdfEdit([](SDFBakeRequest& r) { r.size.setHeight(kInf); }) << false;
        QTest::newRow("range not positive") << SdfEdit([](SDFBakeRequest& r) { r.oneValueDistance = r.zeroValueDistance; })
                                            << false;
        QTest::newRow("range reversed") << SdfEdit([](SDFBakeRequest& r) { r.oneValueDistance = 30; }) << false;
        QTest::newRow("range NaN") << SdfEdit([](SDFBakeRequest& r) { r.oneValueDistance = kNaN; }) << false;
        QTest::newRow("range infinite") << SdfEdit([](SDFBakeRequest& r) { r.oneValueDistance = -kInf; }) << false;
    }
    void requestCheck()
    {
        QFETCH(SdfEdit, edit);
        QFETCH(bool, bakeable);
        SDFBakeRequest r = circleRequest();
        edit(r);
        QCOMPARE(r.isBakeable(), bakeable);
        ContourSDFPacker packer;
        QCOMPARE(packer.pack(r, false, 0), bakeable);
        SDFScratch scratch;
        QCOMPARE(scratch.contourField(r), bakeable);
    }

    void pixelSizes_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QSize>("pixels"); // invalid: declined
        QTest::newRow("tiny slab becomes 2x2") << QSizeF(0.5, 0.5) << 0.0 << QSize(2, 2);
        QTest::newRow("pane at 80") << QSizeF(600, 200) << 80.0 << QSize(1520, 720);
        QTest::newRow("largest side") << QSizeF(2048 - 16, 10) << 8.0 << QSize(4096, 52);
        QTest::newRow("one past the largest") << QSizeF(2048.5 - 16, 10) << 8.0 << QSize();
        QTest::newRow("huge") << QSizeF(1e300, 10) << 8.0 << QSize();
    }
    void pixelSizes()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, margin);
        QFETCH(QSize, pixels);
        SDFBakeRequest r = circleRequest(margin);
        r.size = size;
        QCOMPARE(r.pixelSize().value_or(QSize()), pixels);
    }

    void flattening()
    {
        std::vector<float> poly;
        // A straight segment adds one point; the closing point repeats the start.
        ContourSDFPacker::flatten({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, poly);
        QCOMPARE(poly, std::vector<float>({0, 0, 3, 0, 0, 0}));
        // Trailing points past the last whole segment are ignored.
        ContourSDFPacker::flatten({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {9, 9}, {8, 8}}, poly);
        QCOMPARE(poly.size(), std::size_t(6));
        // A strongly curved segment takes the most points.
        ContourSDFPacker::flatten({{0, 0}, {0, 200}, {200, 200}, {200, 0}}, poly);
        QCOMPARE(poly.size() / 2, std::size_t(1 + 32 + 1));
    }

    void packing()
    {
        SDFBakeRequest r = circleRequest();
        r.visibleRect = QRectF(1, 2, 30, 40);
        r.normalDepth = 12;
        ContourSDFPacker packer;
        QVERIFY(packer.pack(r, false, 8 * 72));
        const ContourSDFUniforms& u = packer.uniforms();
        const std::size_t count = packer.poly().size() / 2;
        QCOMPARE(u.pointCount, std::uint32_t(count));
        QCOMPARE(u.chunkCount, std::uint32_t((count - 1 + 7) / 8));
        QCOMPARE(u.width, 72u);
        QCOMPARE(u.origin[0], float(0.25 - 8));
        QCOMPARE(u.inverseRange, float(1 / 28.0));
        QCOMPARE(u.clipMin[1], 2.0f);
        QCOMPARE(u.clipMax[0], 31.0f);
        QCOMPARE(u.normalDepth, 12.0f);
        QCOMPARE(u.boxBlend, 0.0f);
        QCOMPARE(u.boxCount, 1u);
        QCOMPARE(u.limitNormals, 1u);
        // No oval box: one box bounding the polygon.
        QCOMPARE(packer.elementBoxes()[0], 10.0f);
        QVERIFY(std::fabs(packer.elementBoxes()[2] - 10.0f) < 1e-4f);

        // Full normals: no clip and no normal depth, though the key still holds them.
        QVERIFY(packer.pack(r, true, 0));
        QCOMPARE(packer.uniforms().clipMin[0], -1e30f);
        QCOMPARE(packer.uniforms().clipMax[1], 1e30f);
        QCOMPARE(packer.uniforms().normalDepth, 0.0f);
        QCOMPARE(packer.uniforms().limitNormals, 0u);
        const auto key = r.cacheKey();
        QVERIFY(std::find(key.begin(), key.end(), 12.0) != key.end());
    }

    void ovalBoxes()
    {
        SDFBakeRequest r = circleRequest();
        std::vector<QRectF> boxes{{0, 0, 0, 5}};
        for (int i = 0; i < 20; ++i)
            boxes.push_back({double(i), 0, 2, 2});
        r.ovalBoxes = boxes;
        const auto valid = r.validBoxes();
        QCOMPARE(valid.size(), std::size_t(16));
        QCOMPARE(valid.front().x(), 0.0); // the empty box is skipped before counting
        QCOMPARE(valid.back().x(), 15.0);
        ContourSDFPacker packer;
        QVERIFY(packer.pack(r, false, 0));
        QCOMPARE(packer.uniforms().boxCount, 16u);
        QCOMPARE(packer.uniforms().boxBlend, 6.0f);
        QCOMPARE(r.cacheKey().size(), std::size_t(6 + 16 * 4 + 1 + 13 * 2));
    }

    void tooManyPointsDecline()
    {
        SDFBakeRequest r = circleRequest();
        r.contour = {{0, 0}};
        for (int i = 0; i < 20; ++i) // 20 segments of 32 points
            r.contour.insert(r.contour.end(), {{0, 300}, {300, 300}, {300, 0}});
        ContourSDFPacker packer;
        QVERIFY(!packer.pack(r, false, 0));
    }

    void encodingEdgeCases()
    {
        SDFScratch s;
        QVERIFY(s.ensure(5, 5));
        // Fully covered: deep inside everywhere, flat gradient.
        std::memset(s.mask(), 255, 25);
        s.distanceField(5, 5, 2, -20, 8);
        for (int i = 0; i < 25; ++i) {
            QCOMPARE(s.pixels()[i * 4], std::uint16_t(65535));
            QCOMPARE(s.pixels()[i * 4 + 1], std::uint16_t(32768));
            QCOMPARE(s.pixels()[i * 4 + 2], std::uint16_t(32768));
            QCOMPARE(s.pixels()[i * 4 + 3], std::uint16_t(65535));
        }
        // Coverage exactly one half counts as inside at distance 0 (128/255 is just above).
        std::memset(s.mask(), 0, 25);
        s.mask()[12] = 128;
        s.distanceField(5, 5, 2, -20, 8);
        const double d = decodedDistance(s.pixels()[12 * 4], 8, -20);
        QVERIFY(std::fabs(d) < 0.01);
        // A border pixel uses a one-sided difference and still points outward.
        QVERIFY(s.pixels()[0 * 4 + 1] < 32768 && s.pixels()[0 * 4 + 2] > 32768);
    }

    void ellipse()
    {
        SDFScratch s;
        QVERIFY(s.ellipseField(10, 5, -20, 8));
        QCOMPARE(QSize(s.width(), s.height()), QSize(72, 52));
        const int cx = 36, cy = 26;
        const double centre = decodedDistance(s.pixels()[(cy * 72 + cx) * 4], 8, -20);
        QVERIFY2(std::fabs(centre + 5) < 0.3, qPrintable(QString::number(centre)));
        // On the ellipse, to the right of the centre: x = 10 pt, at pixel 2 (8 + 20) = 56.
        const double edge = decodedDistance(s.pixels()[(cy * 72 + 56) * 4], 8, -20);
        QVERIFY2(std::fabs(edge) < 0.3, qPrintable(QString::number(edge)));
        QVERIFY(!s.ellipseField(kNaN, 5, -20, 8));
        QVERIFY(!s.ellipseField(10, 5, 8, 8));
    }

    void buffersOnlyGrow()
    {
        SDFScratch s;
        QVERIFY(s.ensure(100, 100));
        QCOMPARE(s.capacity(), std::size_t(10000));
        QVERIFY(s.ensure(50, 400));
        QCOMPARE(s.capacity(), std::size_t(20000));
        const std::uint16_t* buffer = s.pixels();
        QVERIFY(s.ensure(100, 100));
        QCOMPARE(s.capacity(), std::size_t(20000));
        QCOMPARE(s.pixels(), buffer);
        QVERIFY(!s.ensure(4097, 2));
    }

    // The chamfer field of a circle is close to the true distance (within 1.2 pixels);
    // its normals keep within the 22.5-degree sectors of an eight-neighbour transform. A
    // sparser field keeps its distances in points.
    void circleFieldMatchesTheDistance_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("side");
        QTest::newRow("2 px/pt") << 2.0 << 72;
        QTest::newRow("1 px/pt") << 1.0 << 36;
        QTest::newRow("0.75 px/pt") << 0.75 << 27;
    }
    void circleFieldMatchesTheDistance()
    {
        QFETCH(double, scale);
        QFETCH(int, side);
        SDFScratch s;
        SDFBakeRequest r = circleRequest();
        r.scale = scale;
        QVERIFY(s.contourField(r));
        QCOMPARE(QSize(s.width(), s.height()), QSize(side, side));
        QCOMPARE(r.pixelSize(), QSize(side, side)); // as the graphics pass sizes it
        const int step = scale < 2 ? 1 : 3;
        double worst = 0, worstAngle = 0;
        for (int y = 0; y < side; y += step) {
            for (int x = 0; x < side; x += step) {
                const double px = (x + 0.5) / scale - 8, py = (y + 0.5) / scale - 8;
                const double dx = px - 10, dy = py - 10, len = std::hypot(dx, dy);
                const double truth = len - 10;
                if (truth > 7.5 || truth < -9.5 || len < 1)
                    continue;
                const std::uint16_t* p = s.pixels() + (std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4;
                worst = std::max(worst, std::fabs(decodedDistance(p[0], 8, -20) - truth));
                const double nx = (p[1] / 65535.0 - 0.5) * 2, ny = -(p[2] / 65535.0 - 0.5) * 2;
                const double angle = std::acos(std::clamp((nx * dx + ny * dy) / len / std::hypot(nx, ny), -1.0, 1.0));
                worstAngle = std::max(worstAngle, angle);
            }
        }
        QVERIFY2(worst < 1.2 / scale, qPrintable(QString::number(worst)));
        QVERIFY2(worstAngle < 22.5 * std::numbers::pi / 180, qPrintable(QString::number(worstAngle * 180 / std::numbers::pi)));
    }

    // A field's summary: its rows' and columns' largest values, and per row where it holds
    // values and its longest run at the full value, over an L of full pixels.
    void summaryOfAField()
    {
        const char* rows[] = {
            "........",
            ".##.....",
            ".##.....",
            ".######.",
            ".######.",
            ".......:",
        };
        SDFField f;
        f.size = QSize(8, 6);
        f.pixels.assign(8 * 6 * 4, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                f.pixels[std::size_t(y * 8 + x) * 4] = rows[y][x] == '#' ? 0xffff : rows[y][x] == ':' ? 0x8000 : 0x100;
        summarize(f);
        using Row = SDFField::Row;
        QCOMPARE(f.rows, (std::vector<Row>{{0, 8, 0, 0}, {0, 8, 1, 3}, {0, 8, 1, 3}, {0, 8, 1, 7}, {0, 8, 1, 7}, {0, 8, 0, 0}}));
        QCOMPARE(f.rowMax, (std::vector<std::uint16_t>{0x100, 0xffff, 0xffff, 0xffff, 0xffff, 0x8000}));
        QCOMPARE(f.columnMax, (std::vector<std::uint16_t>{0x100, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff, 0x8000}));
        // A row's values start and end where its pixels above nothing do; a field with no
        // full pixel has no run, nor has a field with pixels missing.
        f.pixels[0] = 0;
        f.pixels[std::size_t(3 * 8 + 7) * 4] = 0;
        f.pixels[std::size_t(3 * 8 + 6) * 4] = 0;
        for (auto& p : f.pixels)
            p = std::min<std::uint16_t>(p, 0xfffe);
        summarize(f);
        QCOMPARE(f.rows[0], (Row{1, 8, 0, 0}));
        QCOMPARE(f.rows[3], (Row{0, 6, 0, 0}));
        QVERIFY(std::none_of(f.rows.begin(), f.rows.end(), [](const Row& r) { return r.fullEnd > r.fullFirst; }));
        f.pixels.resize(10);
        summarize(f);
        QCOMPARE(f.rows, std::vector<Row>(6));
        QCOMPARE(f.rowMax, std::vector<std::uint16_t>(6, 0));

        // The worker's fields come summarised: a circle's runs lie where its field is full
        // (4 points deep of its 10).
        SDFScratchWorker worker;
        SDFField baked;
        SDFBakeRequest shallow = circleRequest();
        shallow.oneValueDistance = -4;
        worker.bake(1, shallow, [&](const SDFField& field) { baked = field; });
        QTRY_VERIFY(!baked.size.isEmpty());
        QCOMPARE(int(baked.rows.size()), baked.size.height());
        QVERIFY(std::any_of(baked.rows.begin(), baked.rows.end(), [](const Row& r) { return r.fullEnd > r.fullFirst; }));
        for (int y = 0; y < baked.size.height(); ++y)
            for (int x = baked.rows[std::size_t(y)].fullFirst; x < baked.rows[std::size_t(y)].fullEnd; ++x)
                QCOMPARE(baked.pixels[(std::size_t(y) * std::size_t(baked.size.width()) + std::size_t(x)) * 4], 0xffff);
    }

    // While an outline moves its field holds at most 0.3 Mpx, never more dense than asked;
    // the buttons and the closed notch keep 2 px/pt.
    void movingDensity_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("scale");
        QTest::newRow("button") << QSizeF(48, 48) << 18.0 << 2.0;
        QTest::newRow("closed notch") << QSizeF(200, 36) << 80.0 << 2.0;
        QTest::newRow("open pane") << QSizeF(600, 200) << 80.0 << std::sqrt(3e5 / (760.0 * 360));
        QTest::newRow("open notch") << QSizeF(640, 240) << 80.0 << std::sqrt(3e5 / (800.0 * 400));
        QTest::newRow("NaN size keeps the request's") << QSizeF(kNaN, 240) << 80.0 << 2.0;
    }
    void movingDensity()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, margin);
        QFETCH(double, scale);
        SDFBakeRequest r = circleRequest(margin);
        r.size = size;
        QCOMPARE(sdf_density::movingScale(r), scale);
        r.scale = sdf_density::movingScale(r);
        if (const auto pixels = r.pixelSize())
            QVERIFY(pixels->width() * pixels->height() <= sdf_density::kMovingPixels);
    }

    void contourOfWrongPointCountOrTooLarge()
    {
        SDFScratch s;
        QVERIFY(s.contourField(circleRequest()));
        const std::vector<std::uint16_t> before(s.pixels(), s.pixels() + 72 * 72 * 4);
        SDFBakeRequest r = circleRequest();
        r.contour.pop_back();
        QVERIFY(!s.contourField(r));
        r = circleRequest();
        r.size = {5000, 20};
        QVERIFY(!s.contourField(r));
        // The previous field stays as it was.
        QVERIFY(std::equal(before.begin(), before.end(), s.pixels()));
    }

    void latestRequestWins()
    {
        SDFScratchWorker worker;
        QList<int> widths;
        SDFBakeRequest small = circleRequest(4), large = circleRequest(16);
        worker.bake(1, small, [&](const SDFField& f) { widths << f.size.width(); });
        worker.bake(1, large, [&](const SDFField& f) { widths << f.size.width(); });
        worker.bake(2, small, [&](const SDFField& f) { widths << -f.size.width(); });
        QTRY_COMPARE(widths.size(), 2);
        worker.waitForIdle();
        QCoreApplication::processEvents();
        QCOMPARE(widths.size(), 2);
        QVERIFY(widths.contains(2 * (20 + 32)));
        QVERIFY(widths.contains(-2 * (20 + 8)));
    }

    // A failed pass is never taken for a field: the worker bakes it at once. A field from
    // the pass arrives before bake() returns and drops an older worker result.
    void passOrWorker()
    {
        SDFScratchWorker worker;
        FakePass pass;
        SDFFieldSource source(&pass, worker);
        QList<int> widths;
        const auto record = [&widths](const SDFField& f) { widths << f.size.width(); };

        source.bake(1, circleRequest(), record);
        QCOMPARE(pass.calls, 1);
        QVERIFY(widths.isEmpty());
        QTRY_COMPARE(widths, QList<int>{72});

        source.bake(1, circleRequest(16), record); // worker, still running...
        auto gpu = std::make_shared<SDFField>();
        gpu->size = QSize(7, 7);
        pass.answer = gpu;
        source.bake(1, circleRequest(), record); // ...overtaken by the pass
        QCOMPARE(widths, (QList<int>{72, 7}));
        worker.waitForIdle();
        QCoreApplication::processEvents();
        QCOMPARE(widths, (QList<int>{72, 7}));

        SDFFieldSource cpuOnly(nullptr, worker);
        cpuOnly.bake(2, circleRequest(4), record);
        QTRY_COMPARE(widths.size(), 3);
        QCOMPARE(widths.back(), 2 * (20 + 8));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestSDFFields)
#include "test_sdf_fields.moc"

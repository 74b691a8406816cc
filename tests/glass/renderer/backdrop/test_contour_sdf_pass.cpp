#include "fake_scheduler.h"
#include "glass/renderer/backdrop/contour_sdf_baker.h"
#include "glass/renderer/backdrop/sdf_texture_pool.h"
#include "glass/renderer/sdf/sdf_scratch.h"
#include "platform/user_defaults.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>

using namespace tarvik;
using testing::FakeScheduler;

namespace {
// A circle of radius r about (cx, cy) as four cubic segments.
std::vector<QPointF> circle(double cx, double cy, double r)
{
    const double k = 0.5522847498 * r;
    return {{cx + r, cy},     {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r},     {cx - k, cy + r},
            {cx - r, cy + k}, {cx - r, cy},     {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r},
            {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}};
}

// A rounded rectangle with corner radius r, clockwise on screen.
std::vector<QPointF> roundedRect(double w, double h, double r)
{
    const double k = 0.5522847498 * r;
    auto line = [](QPointF a, QPointF b) { return std::vector<QPointF>{a + (b - a) / 3, a + (b - a) * 2 / 3, b}; };
    std::vector<QPointF> c{{r, 0}};
    auto add = [&c](const std::vector<QPointF>& s) { c.insert(c.end(), s.begin(), s.end()); };
    add(line({r, 0}, {w - r, 0}));
    add({{w - r + k, 0}, {w, r - k}, {w, r}});
    add(line({w, r}, {w, h - r}));
    add({{w, h - r + k}, {w - r + k, h}, {w - r, h}});
    add(line({w - r, h}, {r, h}));
    add({{r - k, h}, {0, h - r + k}, {0, h - r}});
    add(line({0, h - r}, {0, r}));
    add({{0, r - k}, {r - k, 0}, {r, 0}});
    return c;
}

SDFBakeRequest request(std::vector<QPointF> contour, QSizeF size)
{
    SDFBakeRequest r;
    r.contour = std::move(contour);
    r.size = size;
    r.zeroValueDistance = 8;
    r.oneValueDistance = -36;
    return r;
}

ContourSDFBaker::Options forced()
{
    ContourSDFBaker::Options options;
    options.allowSoftwareRenderer = true;
    return options;
}

double normalAngle(const std::uint16_t* a, const std::uint16_t* b)
{
    const double ax = a[1] / 65535.0 - 0.5, ay = a[2] / 65535.0 - 0.5;
    const double bx = b[1] / 65535.0 - 0.5, by = b[2] / 65535.0 - 0.5;
    const double cosine = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / std::numbers::pi;
}
} // namespace

Q_DECLARE_METATYPE(SDFBakeRequest)

class TestContourSDFPass : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // One test breaks the pipeline on purpose.
        if (qstrcmp(QTest::currentTestFunction(), "aPassThatFailsIsNoField") != 0)
            QTest::failOnWarning(QRegularExpression(QStringLiteral("Failed to build graphics pipeline|No GLSL shader code")));
    }

    void onlyOnAHardwareRenderer_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("unknown") << QByteArray() << true;
        QTest::newRow("hardware") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    }
    void onlyOnAHardwareRenderer()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(ContourSDFBaker::isSoftwareRenderer(renderer), software);
    }

    // The options the settings ask for leave a software renderer to the CPU path.
    void settingsOptionsMakeNoBakerOnThisRenderer()
    {
        FakeScheduler scheduler;
        UserDefaults defaults;
        defaults.setObject(QStringLiteral("TarvikSDFFullNormals"), true);
        const ContourSDFBaker::Options options = ContourSDFBaker::optionsFrom(defaults);
        QVERIFY(options.fullNormals);
        const auto probe = ContourSDFBaker::create(scheduler, forced());
        QVERIFY2(probe, "no OpenGL here");
        if (!ContourSDFBaker::isSoftwareRenderer(probe->renderer()))
            QSKIP("a hardware renderer: the baker exists");
        QVERIFY(!ContourSDFBaker::create(scheduler, options));
    }

    // The pass agrees with the CPU field near the outline (the CPU's chamfer distances
    // drift further out): red within 1 % of the range from 0.5 to 4 pt off the edge,
    // normals a few degrees apart on average and never turned away. The shapes are not
    // mirrored, so rows come back top first.
    void agreesWithTheCpuField_data()
    {
        QTest::addColumn<SDFBakeRequest>("request");
        QTest::newRow("circle high in a tall slab") << request(circle(10, 10, 10), {20, 34});
        QTest::newRow("rounded rect") << request(roundedRect(40, 16, 6), {40, 16});
    }
    void agreesWithTheCpuField()
    {
        QFETCH(SDFBakeRequest, request);
        FakeScheduler scheduler;
        const auto baker = ContourSDFBaker::create(scheduler, forced());
        QVERIFY(baker);
        const auto gpu = baker->bakeImage(request);
        QVERIFY(gpu);
        SDFScratch cpu;
        QVERIFY(cpu.contourField(request));
        QCOMPARE(gpu->size, QSize(cpu.width(), cpu.height()));

        const double range = request.zeroValueDistance - request.oneValueDistance;
        double worstRed = 0, worstAngle = 0, angles = 0;
        int compared = 0;
        for (int y = 0; y < gpu->size.height(); ++y) {
            for (int x = 0; x < gpu->size.width(); ++x) {
                const std::size_t i = (std::size_t(y) * gpu->size.width() + x) * 4;
                const std::uint16_t* g = gpu->pixels.data() + i;
                const std::uint16_t* c = cpu.pixels() + i;
                const double d = std::fabs(request.zeroValueDistance - g[0] / 65535.0 * range);
                if (d < 0.5 || d > 4)
                    continue;
                ++compared;
                worstRed = std::max(worstRed, std::fabs(g[0] - c[0]) / 65535.0);
                const double angle = normalAngle(g, c);
                worstAngle = std::max(worstAngle, angle);
                angles += angle;
            }
        }
        QVERIFY(compared > 1000);
        QVERIFY2(worstRed <= 0.01, qPrintable(QString::number(worstRed)));
        QVERIFY2(angles / compared <= 6, qPrintable(QString::number(angles / compared)));
        QVERIFY2(worstAngle <= 30, qPrintable(QString::number(worstAngle)));
    }

    // Against the true distance of a circle the pass is exact to the flattening and the
    // half-float layer.
    void circleIsExact()
    {
        FakeScheduler scheduler;
        const auto baker = ContourSDFBaker::create(scheduler, forced());
        QVERIFY(baker);
        const SDFBakeRequest r = request(circle(10, 10, 10), {20, 34});
        const auto field = baker->bakeImage(r);
        QVERIFY(field);
        const double range = r.zeroValueDistance - r.oneValueDistance;
        double worstRed = 0, worstAngle = 0;
        for (int y = 0; y < field->size.height(); ++y) {
            for (int x = 0; x < field->size.width(); ++x) {
                const double px = (x + 0.5) / 2 - 8, py = (y + 0.5) / 2 - 8;
                const double dx = px - 10, dy = py - 10, len = std::hypot(dx, dy);
                if (len < 1)
                    continue;
                const double truth = std::clamp((r.zeroValueDistance - (len - 10)) / range, 0.0, 1.0);
                const std::uint16_t* g = field->pixels.data() + (std::size_t(y) * field->size.width() + x) * 4;
                worstRed = std::max(worstRed, std::fabs(g[0] / 65535.0 - truth));
                const std::uint16_t normal[4] = {0, sdf_encoding::unit(0.5 + 0.5 * dx / len),
                                                 sdf_encoding::unit(0.5 - 0.5 * dy / len), 65535};
                worstAngle = std::max(worstAngle, normalAngle(g, normal));
            }
        }
        QVERIFY2(worstRed <= 0.002, qPrintable(QString::number(worstRed)));
        QVERIFY2(worstAngle <= 8, // an edge of the polygon spans up to about 13 degrees of arc
                qPrintable(QString::number(worstAngle)));
    }

    void declinesAndRepeats()
    {
        FakeScheduler scheduler;
        const auto baker = ContourSDFBaker::create(scheduler, forced());
        QVERIFY(baker);
        const int passes = baker->passes();
        SDFBakeRequest r = request(circle(10, 10, 10), {20, 20});
        const auto first = baker->bakeImage(r);
        QVERIFY(first);
        // An equal request answers the same field without a pass.
        QCOMPARE(baker->bakeImage(r), first);
        QCOMPARE(baker->passes(), passes + 1);

        SDFBakeRequest many = r;
        many.contour = {{0, 0}};
        for (int i = 0; i < 20; ++i) // 20 segments of 32 points: past 511
            many.contour.insert(many.contour.end(), {{0, 300}, {300, 300}, {300, 0}});
        QVERIFY(!baker->bakeImage(many));
        SDFBakeRequest bad = r;
        bad.contour[4].setX(std::numeric_limits<double>::quiet_NaN());
        QVERIFY(!baker->bakeImage(bad));
        QVERIFY(!baker->bakeSurface(r, 1));
        QCOMPARE(baker->passes(), passes + 1);
    }

    // Textures of a few sizes stay while baking goes on; a second after the last bake only
    // its texture is left, and nothing more is scheduled.
    void idleTrimKeepsTheLastTexture()
    {
        FakeScheduler scheduler;
        const auto baker = ContourSDFBaker::create(scheduler, forced());
        QVERIFY(baker);
        scheduler.advance(2); // the set-up pass's trim
        QCOMPARE(baker->textures().count(), std::size_t(1));
        QVERIFY(baker->bakeImage(request(circle(10, 10, 10), {20, 20})));
        QVERIFY(baker->bakeImage(request(circle(10, 10, 10), {30, 20})));
        QCOMPARE(baker->textures().count(), std::size_t(3));
        scheduler.advance(0.5);
        QVERIFY(baker->bakeImage(request(circle(10, 10, 10), {20, 20})));
        scheduler.advance(0.9);
        QCOMPARE(baker->textures().count(), std::size_t(3));
        scheduler.advance(0.6);
        QCOMPARE(baker->textures().count(), std::size_t(1));
        QCOMPARE(scheduler.pendingCount(), std::size_t(0));
        // The texture left is the last bake's: baking its size again makes none.
        QVERIFY(baker->bakeImage(request(circle(10, 10, 9), {20, 20})));
        QCOMPARE(baker->textures().count(), std::size_t(1));
    }

    // Past the cap each new size evicts an old texture in the middle of its pass; every
    // one of them still bakes.
    void newSizesPastTheCapStillBake()
    {
        FakeScheduler scheduler;
        const auto baker = ContourSDFBaker::create(scheduler, forced());
        QVERIFY(baker);
        for (int i = 0; i < int(SDFTexturePool::kMaxTextures) + 4; ++i)
            QVERIFY2(baker->bakeImage(request(circle(10, 10, 10), {20.0 + i, 20})), qPrintable(QString::number(i)));
        QCOMPARE(baker->textures().count(), SDFTexturePool::kMaxTextures);
    }

    void missingOrBrokenShadersMakeItUnavailable()
    {
        QTemporaryDir dir;
        const QString prefix = dir.path() + QLatin1Char('/');
        FakeScheduler scheduler;
        ContourSDFBaker::Options options = forced();
        options.shaderPrefix = prefix;
        QVERIFY(!ContourSDFBaker::create(scheduler, options));
        for (const char* name : {"contourSDF.vert.qsb", "contourSDF.frag.qsb"}) {
            QFile f(prefix + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a shader package");
        }
        QVERIFY(!ContourSDFBaker::create(scheduler, options));
    }

    // Shader packages that load but cannot run: the first pass fails, and a failed pass
    // is never taken for a field.
    void aPassThatFailsIsNoField()
    {
        QTemporaryDir dir;
        const QString prefix = dir.path() + QLatin1Char('/');
        QVERIFY(QFile::copy(QStringLiteral(":/tarvik/glass/shaders/contourSDF.frag.qsb"), prefix + "contourSDF.vert.qsb"));
        QVERIFY(QFile::copy(QStringLiteral(":/tarvik/glass/shaders/contourSDF.vert.qsb"), prefix + "contourSDF.frag.qsb"));
        FakeScheduler scheduler;
        ContourSDFBaker::Options options = forced();
        options.shaderPrefix = prefix;
        QVERIFY(!ContourSDFBaker::create(scheduler, options));
    }
};

TARVIK_TEST_MAIN(TestContourSDFPass)
#include "test_contour_sdf_pass.moc"

/*
 * Checks the rules that turn a lens's size, scale, radius and position into shader uniforms,
 * choose the item it captures, and build the progressive blur's ramp mask. Most inputs come as
 * rows: each function ending in _data fills a table, and the test of the same name runs once per
 * row and compares the result with the row's expected columns. The uniform tests start from the
 * standard lens template and look at what packing changes. One test runs an external tool on the
 * compiled shader to compare its block layout with the C++ struct, and another loads good and bad
 * shader files. The tests pass no state to each other.
 */
#include "glass/renderer/fallback/progressive_blur_mask.h"
#include "glass/renderer/lens/capture_root.h"
#include "glass/renderer/lens/liquid_glass_renderer.h"
#include "glass/renderer/lens/liquid_glass_uniforms.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {
using U = LiquidGlass::ShaderUniforms;

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// The block's fields as the shader names them, at their offsets in the material's buffer.
const std::vector<std::pair<QString, std::size_t>> kUniformFields = {
    {QStringLiteral("resolution"), offsetof(U, resolution)},
    {QStringLiteral("contentsScale"), offsetof(U, contentsScale)},
    {QStringLiteral("touchPoint"), offsetof(U, touchPoint)},
    {QStringLiteral("shapeMergeSmoothness"), offsetof(U, shapeMergeSmoothness)},
    {QStringLiteral("cornerRadius"), offsetof(U, cornerRadius)},
    {QStringLiteral("cornerRoundnessExponent"), offsetof(U, cornerRoundnessExponent)},
    {QStringLiteral("materialTint"), offsetof(U, materialTint)},
    {QStringLiteral("glassThickness"), offsetof(U, glassThickness)},
    {QStringLiteral("refractiveIndex"), offsetof(U, refractiveIndex)},
    {QStringLiteral("dispersionStrength"), offsetof(U, dispersionStrength)},
    {QStringLiteral("fresnelDistanceRange"), offsetof(U, fresnelDistanceRange)},
    {QStringLiteral("fresnelIntensity"), offsetof(U, fresnelIntensity)},
    {QStringLiteral("fresnelEdgeSharpness"), offsetof(U, fresnelEdgeSharpness)},
    {QStringLiteral("glareDistanceRange"), offsetof(U, glareDistanceRange)},
    {QStringLiteral("glareAngleConvergence"), offsetof(U, glareAngleConvergence)},
    {QStringLiteral("glareOppositeSideBias"), offsetof(U, glareOppositeSideBias)},
    {QStringLiteral("glareIntensity"), offsetof(U, glareIntensity)},
    {QStringLiteral("glareEdgeSharpness"), offsetof(U, glareEdgeSharpness)},
    {QStringLiteral("glareDirectionOffset"), offsetof(U, glareDirectionOffset)},
    {QStringLiteral("rectangleCount"), offsetof(U, rectangleCount)},
    {QStringLiteral("rectangles"), offsetof(U, rectangles)},
    {QStringLiteral("lensOriginInCapture"), offsetof(U, lensOriginInCapture)},
    {QStringLiteral("lensSizeInCapture"), offsetof(U, lensSizeInCapture)},
};

// Builds n distinct rectangles so that a swapped, shifted or dropped entry shows up. Entry 1 is
// (1, 2, 11, -21), which the packing test expects to arrive as (1, 2, 11, 21): the sign of the
// height goes, but the origin stays where it was.
std::vector<QRectF> rects(int n)
{
    std::vector<QRectF> out;
    for (int i = 0; i < n; ++i)
        out.emplace_back(i, 2 * i, 10 + i, -(20 + i)); // a negative height is sent as its size
    return out;
}

// The padding members are ordinary fields of the block, so they must hold zeros for two equal
// blocks to match under the byte comparison used further down.
bool paddingIsZero(const U& u)
{
    return u.padding0 == 0 && u.padding1 == std::array<float, 3>{0, 0, 0}
        && u.padding2 == std::array<std::int32_t, 3>{0, 0, 0};
}
} // namespace

// QFETCH and addColumn need these types registered with Qt's metatype system, and the macro has to
// stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(std::vector<QSizeF>)
Q_DECLARE_METATYPE(std::optional<std::size_t>)
Q_DECLARE_METATYPE(ProgressiveBlurEdge)

class TestLiquidLensRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theTemplateIsTheStandardLens()
    {
        const LiquidGlass& g = LiquidGlass::standard();
        const U& u = g.shaderUniforms;
        QVERIFY(paddingIsZero(u));
        // Compared as bits because QCOMPARE on floats is approximate: the expected value lies one
        // float step nearer zero than the literal, a difference the approximate comparison would
        // let through.
        QCOMPARE(std::bit_cast<std::uint32_t>(u.glareDirectionOffset),
                 std::bit_cast<std::uint32_t>(std::nextafter(-0.78539819f, 0.0f)));
        QCOMPARE(u.glareEdgeSharpness, -0.1f);
        QCOMPARE(u.cornerRoundnessExponent, 2.0f);
        QCOMPARE(u.lensSizeInCapture, (std::array<float, 2>{1, 1}));
        QCOMPARE(g.backgroundTextureScaleCoefficient, 0.8);
        QCOMPARE(g.backgroundTextureBlurRadius, 0.0);
        // With no tint set, packing sends a material tint of four zeros, as the frame test below
        // expects.
        QVERIFY(!g.tintColor);
        QVERIFY(g.shadowOverlay);
    }

    // The rectangles sent for a view's list: its own bounds for none, at most 16, the rest zero.
    void rectanglesArePackedWithZeroPadding_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("sent");
        QTest::newRow("none: the bounds") << 0 << 1;
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("sixteen") << 16 << 16;
        QTest::newRow("seventeen") << 17 << 16;
        QTest::newRow("forty") << 40 << 16;
    }
    // With 17 rectangles given, slot 15 holds (15, 30, 25, 35) and the seventeenth is dropped.
    // With none given, slot 0 holds the bounds placed at the origin, (0, 0, 240, 56), and the
    // count is 1, so the shader still has a shape to draw.
    void rectanglesArePackedWithZeroPadding()
    {
        QFETCH(int, given);
        QFETCH(int, sent);
        LensFrameInputs in;
        in.bounds = {240, 56};
        in.scale = 1;
        in.frames = rects(given);
        const U u = packLensUniforms(LiquidGlass::standard(), in);
        QCOMPARE(u.rectangleCount, sent);
        // Walks all 16 slots, not just the ones sent, so leftovers past the count are caught too.
        for (int i = 0; i < 16; ++i) {
            std::array<float, 4> want{0, 0, 0, 0};
            if (i < sent)
                want = given == 0 ? std::array<float, 4>{0, 0, 240, 56}
                                  : std::array<float, 4>{float(i), float(2 * i), float(10 + i), float(20 + i)};
            QCOMPARE(u.rectangles[std::size_t(i)], want);
        }
        QVERIFY(paddingIsZero(u));
    }

    // Resolution is in pixels, so 240 x 56 at scale 1.5 becomes 360 x 84. The corner radius and
    // the touch point stay in unscaled units: 28 is sent as 28, and (12, 7) as (12, 7).
    void aFrameSendsItsSizeScaleRadiusAndPlacement()
    {
        LensFrameInputs in;
        in.bounds = {240, 56};
        in.scale = 1.5;
        in.cornerRadius = 28;
        in.lensOriginInCapture = {0.25f, 0.5f};
        in.lensSizeInCapture = {0.5f, 0.125f};
        U u = packLensUniforms(LiquidGlass::standard(), in);
        QCOMPARE(u.resolution, (std::array<float, 2>{360, 84}));
        QCOMPARE(u.contentsScale, 1.5f);
        QCOMPARE(u.cornerRadius, 28.0f);
        QCOMPARE(u.shapeMergeSmoothness, 0.2f);
        QCOMPARE(u.materialTint, (std::array<float, 4>{0, 0, 0, 0}));
        QCOMPARE(u.touchPoint, (std::array<float, 2>{0, 0}));
        QCOMPARE(u.lensOriginInCapture, (std::array<float, 2>{0.25f, 0.5f}));
        QCOMPARE(u.lensSizeInCapture, (std::array<float, 2>{0.5f, 0.125f}));
        // Everything else is the template's.
        U expected = LiquidGlass::standard().shaderUniforms;
        // Copies over the fields a frame may change, so that the byte comparison covers the rest,
        // padding included. Tint and touch point are left out on purpose of the copy: unset, they
        // must equal the template's bytes. A new per-frame field needs a line here, or the
        // comparison fails.
        expected.resolution = u.resolution;
        expected.contentsScale = u.contentsScale;
        expected.cornerRadius = u.cornerRadius;
        expected.shapeMergeSmoothness = u.shapeMergeSmoothness;
        expected.rectangleCount = u.rectangleCount;
        expected.rectangles = u.rectangles;
        expected.lensOriginInCapture = u.lensOriginInCapture;
        expected.lensSizeInCapture = u.lensSizeInCapture;
        QCOMPARE(std::memcmp(&u, &expected, sizeof u), 0);

        // Tint components outside 0 to 1 must come through unclamped, here 1.25 and -0.1.
        LiquidGlass tinted = LiquidGlass::standard();
        tinted.tintColor = std::array<float, 4>{1.25f, 0.5f, -0.1f, 0.3f};
        in.touchPoint = QPointF(12, 7);
        u = packLensUniforms(tinted, in);
        QCOMPARE(u.materialTint, (std::array<float, 4>{1.25f, 0.5f, -0.1f, 0.3f}));
        QCOMPARE(u.touchPoint, (std::array<float, 2>{12, 7}));
    }

    // The bounds are 100 x 40, so the largest radius is 40 / 2 = 20 and a request for 100 is cut
    // to that. A NaN or negative radius becomes 0. A zero or infinite scale falls back to 2, and
    // the radius is not multiplied by it: 10 stays 10.
    void badSizesAreMadeSafe_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("scale");
        QTest::addColumn<float>("sentRadius");
        QTest::addColumn<float>("sentScale");
        QTest::newRow("NaN radius") << kNaN << 1.0 << 0.0f << 1.0f;
        QTest::newRow("negative radius") << -4.0 << 1.0 << 0.0f << 1.0f;
        QTest::newRow("radius past half the height") << 100.0 << 1.0 << 20.0f << 1.0f;
        QTest::newRow("no scale") << 10.0 << 0.0 << 10.0f << 2.0f;
        QTest::newRow("infinite scale") << 10.0 << kInf << 10.0f << 2.0f;
    }
    void badSizesAreMadeSafe()
    {
        QFETCH(double, radius);
        QFETCH(double, scale);
        QFETCH(float, sentRadius);
        QFETCH(float, sentScale);
        LensFrameInputs in;
        in.bounds = {100, 40};
        in.scale = scale;
        in.cornerRadius = radius;
        const U u = packLensUniforms(LiquidGlass::standard(), in);
        QCOMPARE(u.cornerRadius, sentRadius);
        QCOMPARE(u.contentsScale, sentScale);
    }

    // The compiled "liquidGlassEffect" reads every field where the program writes it.
    void theShaderReadsTheBlockAtOurOffsets()
    {
        QTemporaryDir dir;
        // The shader lives in a Qt resource, which a separate process cannot open, so it is copied
        // to a real file first.
        const QString path = dir.filePath(QStringLiteral("effect.qsb"));
        QVERIFY(QFile::copy(QStringLiteral(":/tarvik/glass/lens/liquidGlassEffect.frag.qsb"), path));
        QProcess qsb;
        qsb.start(QStringLiteral(TARVIK_QSB_TOOL), {QStringLiteral("-d"), path});
        QVERIFY(qsb.waitForFinished(20000));
        const QByteArray out = qsb.readAllStandardOutput();
        // The tool prints the reflection as JSON after this label, which is 17 characters long;
        // that is the 17 skipped below.
        const int start = out.indexOf("Reflection info: ");
        QVERIFY2(start >= 0, out.constData());
        QJsonParseError error;
        // Nested braces are indented, so the first closing brace alone at the start of a line ends
        // the outer object. Taking the text up to end + 2 keeps that brace and leaves out the
        // newline after it.
        const int end = out.indexOf("\n}\n", start);
        QVERIFY(end > start);
        const QJsonDocument doc = QJsonDocument::fromJson(out.mid(start + 17, end + 2 - start - 17), &error);
        QVERIFY2(!doc.isNull(), qPrintable(error.errorString()));
        QMap<QString, int> offsets;
        int blockSize = 0;
        // Members of every block go into one map and blockSize keeps the last block's size, so the
        // checks below take the shader to have a single uniform block.
        for (const auto& block : doc[QStringLiteral("uniformBlocks")].toArray()) {
            blockSize = block[QStringLiteral("size")].toInt();
            for (const auto& m : block[QStringLiteral("members")].toArray())
                offsets.insert(m[QStringLiteral("name")].toString(), m[QStringLiteral("offset")].toInt());
        }
        // Qt Quick's own members lead the block: a 4 x 4 float matrix fills the first 64 bytes and
        // the opacity follows. The default of -1 makes a missing member fail instead of passing
        // for offset 0.
        QCOMPARE(offsets.value(QStringLiteral("qt_Opacity"), -1), 64);
        // Struct offsets count from the start of the lens fields, while the shader's count from
        // the start of the whole buffer, hence the added kLensUniformsOffset.
        for (const auto& [name, offset] : kUniformFields)
            QCOMPARE(offsets.value(name, -1), int(kLensUniformsOffset + offset));
        QCOMPARE(blockSize, int(kLensUniformBufferSize));
    }

    // Ancestors are listed nearest first. The root is the first one that has an area and is at
    // least 1.5 times as wide as the lens, so a lens 100 wide accepts 150 but not 149.9. A 400 x 0
    // ancestor is passed over despite its width. If none qualifies, the last entry is taken, and
    // an empty list gives no root.
    void findCaptureRootOverSizes_data()
    {
        QTest::addColumn<double>("lensWidth");
        QTest::addColumn<std::vector<QSizeF>>("ancestors");
        QTest::addColumn<std::optional<std::size_t>>("root");
        QTest::newRow("no parent") << 100.0 << std::vector<QSizeF>{} << std::optional<std::size_t>{};
        QTest::newRow("parent 1.5 times as wide")
            << 100.0 << std::vector<QSizeF>{{150, 40}, {600, 300}} << std::optional<std::size_t>{0};
        QTest::newRow("parent just narrower")
            << 100.0 << std::vector<QSizeF>{{149.9, 40}, {600, 300}} << std::optional<std::size_t>{1};
        QTest::newRow("wide but flat") << 100.0 << std::vector<QSizeF>{{400, 0}, {300, 10}} << std::optional<std::size_t>{1};
        QTest::newRow("none wide enough: the topmost")
            << 100.0 << std::vector<QSizeF>{{120, 40}, {100, 300}, {130, 10}} << std::optional<std::size_t>{2};
    }
    void findCaptureRootOverSizes()
    {
        QFETCH(double, lensWidth);
        QFETCH(std::vector<QSizeF>, ancestors);
        QFETCH(std::optional<std::size_t>, root);
        QCOMPARE(findCaptureRoot(QSizeF(lensWidth, 40), ancestors), root);
    }

    // Over items: the window's content item is never a root, so the lens can draw above.
    void findCaptureRootOverItems()
    {
        // Items are declared parent first, so that leaving the scope destroys children before
        // their parents. In the other order a parent would try to delete a child that lives on the
        // stack.
        QQuickWindow window;
        QQuickItem scene(window.contentItem());
        scene.setSize({600, 300});
        QQuickItem narrow(&scene);
        narrow.setSize({120, 60});
        QQuickItem lens(&narrow);
        lens.setSize({100, 40});
        QCOMPARE(findCaptureRoot(&lens), &scene);
        // At 120 wide the parent fell short of 100 * 1.5, so the scene was chosen; at exactly 150
        // the nearer item takes over.
        narrow.setWidth(150);
        QCOMPARE(findCaptureRoot(&lens), &narrow);
        // This item's only ancestor is the window's content item, so no candidate is left and the
        // result is null, just as for an item with no parent at all.
        QQuickItem direct(window.contentItem());
        QCOMPARE(findCaptureRoot(&direct), nullptr);
        QQuickItem loose;
        QCOMPARE(findCaptureRoot(&loose), nullptr);
        QVERIFY(itemIsWithin(&lens, &scene));
        QVERIFY(!itemIsWithin(&scene, &lens));
    }

    // Placement is given as fractions of the capture: x is (110 - 10) / 500 = 0.2, y is 20 / 200 =
    // 0.1, and the size is 100 / 500 by 40 / 200. A capture with no width cannot be divided by, so
    // the default placement comes back.
    void placementInTheCapture()
    {
        const LensPlacement p = lensPlacementInCapture(QRectF(110, 20, 100, 40), QRectF(10, 0, 500, 200));
        QCOMPARE(p.origin, (std::array<float, 2>{0.2f, 0.1f}));
        QCOMPARE(p.size, (std::array<float, 2>{0.2f, 0.2f}));
        QCOMPARE(lensPlacementInCapture(QRectF(0, 0, 10, 10), QRectF(0, 0, 0, 100)), LensPlacement{});
    }

    // Each side is size * dpr * 0.8 with the fraction dropped: 601 * 2 * 0.8 = 961.6 gives 961. A
    // side that drops to 0, such as 1 * 0.8, means no capture at all, as does a NaN side.
    void capturePixelSizeTruncates_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<QSize>("pixels"); // empty: none
        QTest::newRow("window at 0.8") << QSizeF(600, 300) << 1.0 << QSize(480, 240);
        QTest::newRow("truncated") << QSizeF(601, 301) << 2.0 << QSize(961, 481);
        QTest::newRow("a point is nothing at 0.8") << QSizeF(1, 100) << 1.0 << QSize();
        QTest::newRow("zero") << QSizeF(0, 0) << 2.0 << QSize();
        QTest::newRow("NaN") << QSizeF(kNaN, 10) << 2.0 << QSize();
    }
    void capturePixelSizeTruncates()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, dpr);
        QFETCH(QSize, pixels);
        // A missing result is turned into the default QSize, which is invalid, so the same column
        // can also state that no capture is expected.
        QCOMPARE(lensCapturePixelSize(size, dpr, 0.8).value_or(QSize()), pixels);
    }

    void aBrokenShaderMakesTheLensUnavailable()
    {
        QVERIFY2(LiquidGlassRenderer::shared().available(), qPrintable(LiquidGlassRenderer::shared().failure()));
        QTemporaryDir dir;
        const QString junk = dir.filePath(QStringLiteral("junk.qsb"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a shader");
        f.close();
        const QString vert = QStringLiteral(":/tarvik/glass/lens/fullscreenQuad.vert.qsb");
        const QString frag = QStringLiteral(":/tarvik/glass/lens/liquidGlassEffect.frag.qsb");
        // Loading the good pair first shows that each failure below comes from the one argument
        // that was replaced: a file that does not exist, one that exists but does not parse, and a
        // valid shader of the wrong stage.
        QVERIFY(LiquidGlassRenderer::load(vert, frag).available());
        QVERIFY(!LiquidGlassRenderer::load(dir.filePath(QStringLiteral("missing.qsb")), frag).available());
        QVERIFY(!LiquidGlassRenderer::load(vert, junk).available());
        // A fragment shader has no batchable form, which a custom material's vertex stage needs.
        QVERIFY(!LiquidGlassRenderer::load(frag, frag).available());
    }

    // Height 100, ramp 0.5, exponent 1.6.
    void rampSamples_data()
    {
        // The expected values follow 65535 * (1 - d / ((100 - 1) * 0.5))^1.6, where d is the
        // distance in samples from the blurred edge. At d = 25 that is (1 - 25 / 49.5)^1.6 =
        // 0.3246, or 21270. At d = 50 the base is below zero and the sample is 0. The bottom rows
        // are the same ramp counted from index 99.
        QTest::addColumn<ProgressiveBlurEdge>("edge");
        QTest::addColumn<QList<int>>("indices");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("top") << ProgressiveBlurEdge::top << QList<int>{0, 1, 25, 49, 50, 75, 99}
                             << QList<int>{65535, 63430, 21270, 42, 0, 0, 0};
        QTest::newRow("bottom") << ProgressiveBlurEdge::bottom << QList<int>{99, 98, 74, 50, 49, 0}
                                << QList<int>{65535, 63430, 21270, 42, 0, 0};
    }
    void rampSamples()
    {
        QFETCH(ProgressiveBlurEdge, edge);
        QFETCH(QList<int>, indices);
        QFETCH(QList<int>, values);
        const RampMask m = makeRampMask(40, 100, edge, 0.5, 1.6);
        QCOMPARE(m.width, 40);
        QCOMPARE(m.height, 100);
        // The mask varies along one axis only, so it stores one sample per row, 100 in all, and
        // not 40 * 100.
        QCOMPARE(m.samples.size(), std::size_t(100));
        for (qsizetype i = 0; i < indices.size(); ++i)
            QCOMPARE(int(m.samples[std::size_t(indices[i])]), values[i]);
        // Reads through alphaAt in the last column, so the lookup by x and y is tested as well as
        // the stored samples. The ramp ends at 49.5, which leaves the 50 rows farthest from the
        // edge at zero.
        for (int i = 50; i < 100; ++i)
            QCOMPARE(int(m.alphaAt(39, edge == ProgressiveBlurEdge::top ? i : 99 - i)), 0);
    }

    // A zero, infinite or NaN size becomes one pixel. That lone sample counts as the top or
    // leading end, so it is 65535 for those edges and 0 for bottom and trailing. For leading and
    // trailing the samples run along the width, so 4 x 10 gives four. A ramp is held to 0 to 1,
    // with NaN read as 1, and an exponent that is not positive and finite is read as 1. Halfway
    // along a full linear ramp, 32767.5 rounds up to 32768.
    void rampEdgeCases_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<ProgressiveBlurEdge>("edge");
        QTest::addColumn<double>("ramp");
        QTest::addColumn<double>("exponent");
        QTest::addColumn<QList<int>>("samples");
        QTest::newRow("0x0 top") << QSizeF(0, 0) << ProgressiveBlurEdge::top << 0.5 << 1.6 << QList<int>{65535};
        QTest::newRow("0x0 leading") << QSizeF(0, 0) << ProgressiveBlurEdge::leading << 0.5 << 1.6 << QList<int>{65535};
        QTest::newRow("0x0 bottom") << QSizeF(0, 0) << ProgressiveBlurEdge::bottom << 0.5 << 1.6 << QList<int>{0};
        QTest::newRow("0x0 trailing") << QSizeF(0, 0) << ProgressiveBlurEdge::trailing << 0.5 << 1.6 << QList<int>{0};
        QTest::newRow("3 high") << QSizeF(10, 3) << ProgressiveBlurEdge::top << 0.5 << 1.6 << QList<int>{65535, 0, 0};
        QTest::newRow("2.5 rounds to 3") << QSizeF(10, 2.5) << ProgressiveBlurEdge::top << 0.5 << 1.6
                                         << QList<int>{65535, 0, 0};
        QTest::newRow("ramp above 1 is 1") << QSizeF(10, 3) << ProgressiveBlurEdge::top << 7.0 << 1.0
                                           << QList<int>{65535, 32768, 0};
        QTest::newRow("NaN ramp is 1") << QSizeF(10, 3) << ProgressiveBlurEdge::top << kNaN << 1.0
                                       << QList<int>{65535, 32768, 0};
        QTest::newRow("ramp 0: the edge only") << QSizeF(10, 4) << ProgressiveBlurEdge::top << 0.0 << 1.6
                                               << QList<int>{65535, 0, 0, 0};
        QTest::newRow("negative ramp: the edge only") << QSizeF(4, 10) << ProgressiveBlurEdge::trailing << -3.0 << 1.6
                                                      << QList<int>{0, 0, 0, 65535};
        QTest::newRow("exponent 0 is 1") << QSizeF(10, 3) << ProgressiveBlurEdge::top << 1.0 << 0.0
                                         << QList<int>{65535, 32768, 0};
        QTest::newRow("negative exponent is 1") << QSizeF(10, 3) << ProgressiveBlurEdge::top << 1.0 << -2.0
                                                << QList<int>{65535, 32768, 0};
        QTest::newRow("NaN exponent is 1") << QSizeF(10, 3) << ProgressiveBlurEdge::top << 1.0 << kNaN
                                           << QList<int>{65535, 32768, 0};
        QTest::newRow("infinite exponent is 1") << QSizeF(10, 3) << ProgressiveBlurEdge::top << 1.0 << kInf
                                                << QList<int>{65535, 32768, 0};
        QTest::newRow("huge size is one pixel") << QSizeF(kInf, kNaN) << ProgressiveBlurEdge::top << 0.5 << 1.6
                                                << QList<int>{65535};
    }
    void rampEdgeCases()
    {
        QFETCH(QSizeF, size);
        QFETCH(ProgressiveBlurEdge, edge);
        QFETCH(double, ramp);
        QFETCH(double, exponent);
        QFETCH(QList<int>, samples);
        const RampMask m = makeRampMask(size.width(), size.height(), edge, ramp, exponent);
        QList<int> got;
        for (auto s : m.samples)
            got << int(s);
        QCOMPARE(got, samples);
    }

    // Keys match only when every argument does: one more unit of width or another edge gives a
    // different key.
    void theMaskKeyIsExact()
    {
        const auto a = RampMaskKey::of(100, 40, 0.5, 1.6, ProgressiveBlurEdge::top);
        QVERIFY(a == RampMaskKey::of(100, 40, 0.5, 1.6, ProgressiveBlurEdge::top));
        QVERIFY(!(a == RampMaskKey::of(101, 40, 0.5, 1.6, ProgressiveBlurEdge::top)));
        QVERIFY(!(a == RampMaskKey::of(100, 40, 0.5, 1.6, ProgressiveBlurEdge::bottom)));
        // NaN does not equal itself as a floating-point number, yet two keys built from it must be
        // equal; otherwise a lookup with a NaN ramp could never find its own entry.
        QVERIFY(RampMaskKey::of(100, 40, kNaN, 1.6, ProgressiveBlurEdge::top)
                == RampMaskKey::of(100, 40, kNaN, 1.6, ProgressiveBlurEdge::top));
    }
};

TARVIK_TEST_MAIN(TestLiquidLensRules)
#include "test_liquid_lens_rules.moc"

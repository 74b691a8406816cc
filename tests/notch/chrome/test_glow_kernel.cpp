/*
 * Renders small glow frames in memory and compares bytes, weighted means and colour conversions
 * with known numbers. A frame pairs points with L*a*b* colours; the kernel blends these per pixel
 * by inverse distance, and the result is read either as a mean field or as premultiplied image
 * bytes. The later cases go upstream: a seeded director moves the points, and a gradient source
 * turns them and a colour list into such a frame. Each case builds its own inputs, so their order
 * does not matter.
 */
#include "../outline/outline_test_util.h"
#include "notch/chrome/glow_gradient_source.h"
#include "notch/chrome/glow_kernel.h"

#include <limits>

using namespace tarvik;

namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// With one point the weighted mean is that point's own colour, whatever its weight, so a caller
// can check colour handling without caring where the point lies.
GlowKernel::Frame onePoint(std::array<float, 4> lab, float x = 0.3f, float y = 0.6f)
{
    return {{{x, y}}, {lab}, 0.025f, 4.0f};
}

// Blue, green, red, alpha as laid out in memory.
std::array<int, 4> bytesAt(const QImage &image, int x, int y)
{
    // The format stores each pixel as one 32-bit word, 0xAARRGGBB, so blue comes first only on a
    // little-endian host.
    const uchar *p = image.constScanLine(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

class TestGlowKernel : public QObject
{
    Q_OBJECT

private slots:
    void colourBytes_data()
    {
        QTest::addColumn<float>("L");
        QTest::addColumn<float>("alpha");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("alphaByte");
        QTest::newRow("white") << 100.0f << 1.0f << 255 << 255 << 255 << 255;
        // The matrix leaves blue a hair under 1: premultiplied it rounds down.
        QTest::newRow("white at half alpha") << 100.0f << 0.5f << 127 << 128 << 128 << 128;
        QTest::newRow("black") << 0.0f << 1.0f << 0 << 0 << 0 << 255;
        QTest::newRow("transparent") << 100.0f << 0.0f << 0 << 0 << 0 << 0;
        QTest::newRow("alpha above 1 clamps") << 100.0f << 3.0f << 255 << 255 << 255 << 255;
        // NaN lightness must end as black, while the alpha of 1 is still written as 255.
        QTest::newRow("NaN lightness") << kNaNf << 1.0f << 0 << 0 << 0 << 255;
    }

    void colourBytes()
    {
        QFETCH(float, L);
        QFETCH(float, alpha);
        const QImage image = GlowKernel::render(onePoint({L, 0, 0, alpha}), 215, 65);
        QCOMPARE(image.size(), QSize(215, 65));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image.bytesPerLine(), 4 * 215);
        const auto b = bytesAt(image, 17, 40);
        QTEST(b[0], "blue");
        QTEST(b[1], "green");
        QTEST(b[2], "red");
        QTEST(b[3], "alphaByte");
    }

    // With a single point the weight cancels, (w * c) / w = c, so even a point near a corner must
    // give one flat colour.
    void onePointColoursEveryPixel()
    {
        const QImage image = GlowKernel::render(onePoint({53, 40, -30, 0.8f}, 0.9f, 0.1f), 64, 20);
        QVERIFY(!image.isNull());
        const QRgb first = image.pixel(0, 0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(image.pixel(x, y), first);
    }

    // A point at distance zero weighs 1 / bias: 1 / 0.025 = 40. Zero, negative and NaN biases are
    // held at 1e-6, which gives 1e6 instead of a division by zero or a negative weight.
    void pixelOnAPointWeighsOneOverBias_data()
    {
        QTest::addColumn<float>("bias");
        QTest::addColumn<float>("weight");
        QTest::newRow("bias 0.025") << 0.025f << 40.0f;
        QTest::newRow("bias 0 held at 1e-6") << 0.0f << 1e6f;
        QTest::newRow("negative bias") << -1.0f << 1e6f;
        QTest::newRow("NaN bias") << kNaNf << 1e6f;
    }

    void pixelOnAPointWeighsOneOverBias()
    {
        QFETCH(float, bias);
        QFETCH(float, weight);
        // Point A sits exactly on pixel (10, 5) of a 100-wide image: x = 10/100,
        // y = 5/100 in width units, so py = 0.05 * W / H.
        const int w = 100, h = 40;
        // Points are stored as fractions of width and height, so ax = 0.1 and ay = 0.05 * 100 / 40
        // = 0.125, which is row 5 of 40.
        const float ax = 10.0f / w, ay = 5.0f / w * w / h;
        GlowKernel::Frame f{{{ax, ay}, {0.8f, 0.5f}}, {{20, 0, 0, 1}, {80, 0, 0, 1}}, bias, 4.0f};
        const auto mean = GlowKernel::meanField(f, w, h);
        QCOMPARE(mean.size(), size_t(w * h));
        // Distances to B use width units on both axes: dx = 0.1 - 0.8 = -0.7 and dy = 0.05 - 0.2 =
        // -0.15, so d2 = 0.5125. With bias 0.025, B weighs about 3.48 against A's 40, and the
        // expected lightness is about 24.8.
        const double dx = 10.0 / w - 0.8, dy = 5.0 / w - 0.5 * h / w;
        const double d2 = dx * dx + dy * dy;
        const double kept = bias >= 1e-6f ? double(bias) : double(GlowKernel::kMinBias);
        const double wb = 1.0 / (d2 * d2 + kept);
        const double expected = (weight * 20.0 + wb * 80.0) / (weight + wb);
        COMPARE_NEAR(mean[5 * w + 10][0], expected, 1e-3);
        QVERIFY(std::isfinite(mean[5 * w + 10][0]));
    }

    // The first argument is a squared distance, so an exponent p becomes d2 raised to p / 2.
    // Exactly 4 reduces to d2 * d2; even 4.0001 has to go through pow.
    void onlyExactlyFourSquares()
    {
        for (float d2 : {0.0f, 0.013f, 0.37f, 1.9f}) {
            QCOMPARE(GlowKernel::distanceTerm(d2, 4.0f), d2 * d2);
            QCOMPARE(GlowKernel::distanceTerm(d2, 4.0001f), std::pow(d2, 4.0001f / 2.0f));
            QCOMPARE(GlowKernel::distanceTerm(d2, 3.0f), std::pow(d2, 1.5f));
        }
        // The two paths really differ where it can show.
        QVERIFY(GlowKernel::distanceTerm(0.013f, 4.0f) != GlowKernel::distanceTerm(0.013f, 4.0001f));
    }

    void rendersNothing_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("colors");
        QTest::newRow("no width") << 0 << 65 << 2 << 2;
        QTest::newRow("no height") << 215 << 0 << 2 << 2;
        QTest::newRow("negative size") << -5 << 65 << 2 << 2;
        QTest::newRow("no points") << 215 << 65 << 0 << 0;
        QTest::newRow("fewer colours than points") << 215 << 65 << 3 << 2;
        // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a pixel count taken that way
        // would slip under a size limit.
        QTest::newRow("too many pixels") << 65536 << 65536 << 1 << 1;
        QTest::newRow("just past the cap") << 4097 << 4096 << 1 << 1;
    }

    void rendersNothing()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, points);
        QFETCH(int, colors);
        GlowKernel::Frame f;
        f.bias = 0.025f;
        for (int i = 0; i < points; ++i)
            f.points.push_back({0.1f * i, 0.5f});
        for (int i = 0; i < colors; ++i)
            f.colors.push_back({50, 0, 0, 1});
        // Both entry points must refuse the same input, one with a null image and one with an
        // empty field.
        QVERIFY(GlowKernel::render(f, width, height).isNull());
        QVERIFY(GlowKernel::meanField(f, width, height).empty());
    }

    void labConversion_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("L");
        QTest::addColumn<double>("A");
        QTest::addColumn<double>("B");
        QTest::newRow("white") << 1.0 << 1.0 << 1.0 << 100.0 << 0.0 << 0.0;
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("sRGB red") << 1.0 << 0.0 << 0.0 << 53.24 << 80.09 << 67.20;
        QTest::newRow("sRGB blue") << 0.0 << 0.0 << 1.0 << 32.30 << 79.19 << -107.86;
    }

    void labConversion()
    {
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        const auto lab = labFromColor(GlassColor::rgb(GlassColorSpace::srgb, r, g, b, 0.7));
        QFETCH(double, L);
        QFETCH(double, A);
        QFETCH(double, B);
        COMPARE_NEAR(lab[0], L, 0.02);
        COMPARE_NEAR(lab[1], A, 0.02);
        COMPARE_NEAR(lab[2], B, 0.02);
        // Alpha takes no part in the colour conversion and must come through exactly, hence the
        // zero tolerance.
        COMPARE_NEAR(lab[3], 0.7, 0);
    }

    void colourSurvivesTheRoundTrip()
    {
        // sRGB through L*a*b* and back through the kernel lands on its own bytes.
        const auto lab = labFromColor(GlassColor::rgb(GlassColorSpace::srgb, 0.2, 0.5, 0.8, 1));
        const QImage image = GlowKernel::render(
            onePoint({float(lab[0]), float(lab[1]), float(lab[2]), 1}), 8, 8);
        const auto px = bytesAt(image, 3, 3);
        // Blue comes first: 0.8 * 255 = 204, then 0.5 * 255 = 127.5 and 0.2 * 255 = 51. One step
        // of slack covers rounding.
        QVERIFY(std::abs(px[0] - 204) <= 1);
        QVERIFY(std::abs(px[1] - 128) <= 1);
        QVERIFY(std::abs(px[2] - 51) <= 1);
        // A wide-gamut colour beyond sRGB is clipped, not wrapped.
        const auto p3 = labFromColor(glowColors().back());
        // A lightness above 100 is brighter than sRGB white, so the conversion back leaves the
        // byte range and red must stop at 255.
        QVERIFY(std::isfinite(p3[0]) && p3[0] > 100);
        const QImage clipped = GlowKernel::render(
            onePoint({float(p3[0]), float(p3[1]), float(p3[2]), 1}), 8, 8);
        QCOMPARE(bytesAt(clipped, 0, 0)[2], 255);
    }

    void directorMovesOnlyWhenStepped()
    {
        auto a = std::make_shared<GlowMotionDirector>(7);
        auto b = std::make_shared<GlowMotionDirector>(7);
        const auto start = a->positions();
        // Only a gets this step with a zero second argument. Because a and b are compared later,
        // it must leave no trace in the director's inner state either, not just in its positions.
        a->step(1.0 / 60, 0.0);
        QCOMPARE(a->positions(), start);
        for (int i = 0; i < 600; ++i) {
            a->step(1.0 / 60, 1.5);
            b->step(1.0 / 60, 1.5);
        }
        QCOMPARE(a->positions(), b->positions()); // same seed, same motion
        QVERIFY(a->positions() != start);
        for (const QPointF &p : a->positions())
            QVERIFY(p.x() >= 0 && p.x() <= 1 && p.y() >= 0 && p.y() <= 1);
        // Continuous: one step moves no point far.
        const auto before = a->positions();
        a->step(1.0 / 60, 1.5);
        for (size_t i = 0; i < before.size(); ++i)
            QVERIFY(QLineF(before[i], a->positions()[i]).length() < 0.02);
        QVERIFY(GlowMotionDirector(8).positions() != GlowMotionDirector(7).positions());
    }

    void sourceFrameCarriesEveryPoint()
    {
        GlowGradientSource source(std::make_shared<GlowMotionDirector>(3));
        source.setColors(glowColors());
        source.setBias(kGlowBias);
        const GlowKernel::Frame f = GlowKernel::frame(source.parameters());
        QCOMPARE(f.points.size(), size_t(GlowMotionDirector::kDefaultPointCount));
        QCOMPARE(f.colors.size(), f.points.size());
        QCOMPARE(f.colors[4], f.colors[0]); // four colours repeat over the points
        QCOMPARE(f.bias, 0.025f);
        QVERIFY(!GlowKernel::render(f, 215, 65).isNull());
        // Without colours the source hands over no points, so the frame is one that render
        // refuses.
        GlowGradientSource empty(std::make_shared<GlowMotionDirector>(3));
        QVERIFY(GlowKernel::frame(empty.parameters()).points.empty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestGlowKernel)
#include "test_glow_kernel.moc"

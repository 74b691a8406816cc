/*
 * Checks the drawn surroundings that light the 3D face in three parts: the image, the decision
 * whether to use it, and its copy in a texture. The image test samples single points, the decision
 * test feeds pairs of graphics API and renderer name to wanted(), and the texture test decodes raw
 * bytes after setActive(true). QImage rows run from the top and the texture's from the bottom, so
 * the two tests address the same artwork point differently.
 */
#include "onboarding/mascot/stage/smile_light_probe.h"

#include <QColorSpace>
#include <QTest>

using namespace tarvik;

class TestSmileLightProbe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Points given as the artwork lays them out, origin at the bottom-left.
    void environmentImage_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("expected");
        // Value 0.03 is about 8 of 255, a nearly black violet that several rows share.
        const QColor room = QColor::fromHsvF(0.7222f, 0.5f, 0.03f);
        QTest::newRow("room below the horizon") << QPoint(20, 10) << room;
        QTest::newRow("room just under the sky") << QPoint(20, 127) << room;
        // Row 128 starts the upper half, and the sky begins there without a step: rows 127 and 128
        // expect the same colour.
        QTest::newRow("sky's foot") << QPoint(100, 128) << room;
        QTest::newRow("sky's top") << QPoint(100, 255) << QColor::fromHsvF(0.6429f, 0.1667f, 0.42f);
        QTest::newRow("large soft box") << QPoint(151, 203) << QColor(Qt::white);
        QTest::newRow("small soft box") << QPoint(369, 182) << QColor(Qt::white);
        // An invalid QColor marks a point without an exact expectation; environmentImage() then
        // checks a brightness range instead.
        QTest::newRow("beside the small box") << QPoint(371, 190) << QColor();
        QTest::newRow("horizon band") << QPoint(511, 66) << QColor::fromHsvF(0.6111f, 0.1071f, 0.56f);
        QTest::newRow("above the band") << QPoint(0, 76) << room;
    }
    void environmentImage()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, expected);
        const QImage image = SmileLightProbe::environmentImage();
        QCOMPARE(image.size(), QSize(512, 256));
        QCOMPARE(image.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        // QImage counts rows from the top, so artwork row 203 is read from image row 52.
        const QColor got = image.pixelColor(at.x(), 255 - at.y());
        QCOMPARE(got.alpha(), 255);
        if (!expected.isValid()) {
            // Sky between the boxes: brighter than the room, darker than its top.
            QVERIFY(got.valueF() > 0.03f + 0.05f && got.valueF() < 0.42f);
            return;
        }
        // Two steps of 255 per channel absorb the rounding between float HSV and 8-bit colour.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        QVERIFY2(near(got.red(), expected.red()) && near(got.green(), expected.green()) && near(got.blue(), expected.blue()),
                 qPrintable(QStringLiteral("%1 vs %2").arg(got.name(), expected.name())));
    }

    void probeOnlyOnHardwareGl_data()
    {
        QTest::addColumn<int>("api");
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("wanted");
        const int gl = QSGRendererInterface::OpenGL;
        QTest::newRow("llvmpipe") << gl << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << false;
        QTest::newRow("softpipe") << gl << QByteArray("softpipe") << false;
        QTest::newRow("unknown renderer") << gl << QByteArray() << false;
        QTest::newRow("hardware") << gl << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << true;
        // This row and the next carry a hardware name, so their refusal can come from the API
        // alone.
        QTest::newRow("software scene graph") << int(QSGRendererInterface::Software) << QByteArray("AMD Radeon") << false;
        QTest::newRow("other api") << int(QSGRendererInterface::Vulkan) << QByteArray("AMD Radeon") << false;
    }
    void probeOnlyOnHardwareGl()
    {
        QFETCH(int, api);
        QFETCH(QByteArray, renderer);
        QFETCH(bool, wanted);
        QCOMPARE(SmileLightProbe::wanted(QSGRendererInterface::GraphicsApi(api), renderer), wanted);
    }

    // The texture holds the image once asked for, converted to the scene's sRGB.
    void textureFilledOnlyWhenActive()
    {
        SmileEnvironmentTexture texture;
        QVERIFY(texture.textureData().isEmpty());
        texture.setActive(true);
        QCOMPARE(texture.size(), QSize(512, 256));
        QCOMPARE(texture.format(), QQuick3DTextureData::RGBA8);
        QCOMPARE(texture.textureData().size(), 512 * 256 * 4);
        // Bottom row first: the large soft box (rows 170 to 203) stays white, the band's colour
        // only changes gamut.
        const auto pixel = [&](int x, int y) {
            // Four bytes per pixel and no padding between rows: pixel (160, 195) starts at byte
            // (195 * 512 + 160) * 4 = 400000.
            const auto* px = reinterpret_cast<const uchar*>(texture.textureData().constData()) + (y * 512 + x) * 4;
            return QColor(px[0], px[1], px[2], px[3]);
        };
        QCOMPARE(pixel(160, 195), QColor(Qt::white));
        const QColor band = pixel(10, 70);
        QVERIFY(band.blue() > band.red() && std::abs(band.valueF() - 0.56f) < 0.03f);
    }
};

TARVIK_TEST_MAIN(TestSmileLightProbe)
#include "test_smile_light_probe.moc"

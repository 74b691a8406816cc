// The glow's blur on the processor: the fast blur's level weights and sizes, and a picture
// worked out only around its lit pixels equal to the whole one.
#include "notch/chrome/fast_blur.h"

#include "test_main.h"

#include <QTest>

#include <numeric>

using namespace tarvik;

namespace {

QImage litBand(QSize size, QRect band)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    // Light with no alpha, as the glow's: written as words, a painter would premultiply it away.
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            reinterpret_cast<quint32 *>(image.scanLine(y))[x] = qRgba(200, 120, 40, 0);
    return image;
}

} // namespace

class TestFastBlur : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void weights_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<QList<double>>("expected");
        // lod = sqrt(r / 64) * 1.2 - 0.2; each level at 0.1 + 0.2 k counts 1 - 2 |lod - that|.
        QTest::newRow("0: the picture itself") << 0.0 << QList<double>{1, 0, 0, 0, 0, 0};
        QTest::newRow("16: levels 1 to 4") << 16.0 << QList<double>{0.4, 0.8, 0.8, 0.4, 0, 0};
        QTest::newRow("40, the open glow") << 40.0 << QList<double>{0, 0.1026, 0.5026, 0.9026, 0.6974, 0.2974};
        QTest::newRow("NaN as 0") << qQNaN() << QList<double>{1, 0, 0, 0, 0, 0};
    }
    void weights()
    {
        QFETCH(double, radius);
        QFETCH(QList<double>, expected);
        const auto w = fast_blur::levelWeights(radius);
        const double sum = std::accumulate(expected.begin(), expected.end(), 0.0);
        for (int i = 0; i < 6; ++i)
            QVERIFY2(std::abs(w[std::size_t(i)] - expected[i] / sum) < 1e-3, qPrintable(QString::number(i)));
    }

    void pictureSize_data()
    {
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<double>("dpr");
        QTest::addColumn<double>("radius");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("open notch, level 2") << QSizeF(696, 206) << 1.0 << 40.0 << QSize(352, 112);
        QTest::newRow("opening, level 1 in whole 32 points") << QSizeF(452, 76) << 1.0 << 17.9 << QSize(480, 96);
        QTest::newRow("at 2 pixels a point") << QSizeF(696, 206) << 2.0 << 40.0 << QSize(704, 224);
    }
    void pictureSize()
    {
        QFETCH(QSizeF, points);
        QFETCH(double, dpr);
        QFETCH(double, radius);
        QFETCH(QSize, expected);
        QCOMPARE(fast_blur::pictureSize(points, dpr, radius), expected);
        const QImage image = litBand((points * dpr).toSize(), QRect(10, 10, 20, 5));
        QCOMPARE(fast_blur::blurred(image, points, dpr, radius).size(), expected);
    }

    // Worked out around the lit pixels only, the picture is the one worked out whole: a
    // light at the bottom edge (clamped there, as the glow is) and one in the middle.
    void litAreaGivesTheWholePicture_data()
    {
        QTest::addColumn<QRect>("band");
        QTest::addColumn<double>("radius");
        QTest::newRow("bottom edge, open") << QRect(78, 179, 540, 27) << 40.0;
        QTest::newRow("bottom edge, opening") << QRect(114, 180, 224, 26) << 17.9;
        QTest::newRow("middle, small") << QRect(300, 90, 12, 8) << 25.0;
    }
    void litAreaGivesTheWholePicture()
    {
        QFETCH(QRect, band);
        QFETCH(double, radius);
        const QSizeF points(696, 206);
        const QImage image = litBand(points.toSize(), band);
        const QImage whole = fast_blur::blurred(image, points, 1, radius);
        const QImage part = fast_blur::blurred(image, points, 1, radius, band.adjusted(-1, -1, 1, 1));
        QCOMPARE(part, whole);
        // The light spread out, still without alpha, and brighter nowhere than it was.
        int lit = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb c = whole.pixel(x, y);
                QCOMPARE(qAlpha(c), 0);
                QVERIFY(qRed(c) <= 200);
                lit += qRed(c) > 4;
            }
        const double scale = double(whole.width()) / points.width();
        QVERIFY2(lit > band.width() * band.height() * scale * scale, qPrintable(QString::number(lit)));
    }

    void emptyInput()
    {
        QVERIFY(fast_blur::blurred(QImage(), QSizeF(10, 10), 1, 10).isNull());
        QVERIFY(fast_blur::blurred(litBand(QSize(10, 10), QRect(0, 0, 2, 2)), QSizeF(0, 10), 1, 10).isNull());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestFastBlur)
#include "test_fast_blur.moc"

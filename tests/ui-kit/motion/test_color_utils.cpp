/*
 * Checks that brightening a color shifts its HSV value by the given amount, clamps at 0 and 1, and
 * leaves alpha and hue alone. Input that can't be brightened, meaning an invalid color or a
 * non-finite amount, has to come back as an empty optional.
 */
#include "ui-kit/motion/color_utils.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace tarvik;

class ColorUtilsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void brightenedGrays_data()
    {
        // Grays read the same in sRGB and Display P3, so their brightness shows directly.
        QTest::addColumn<double>("gray");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expected");
        QTest::newRow("raised") << 0.5 << 0.25 << 0.75;
        // 0.9 + 0.3 would be 1.2, so the result stops at 1.
        QTest::newRow("held at 1") << 0.9 << 0.3 << 1.0;
        QTest::newRow("lowered, held at 0") << 0.2 << -0.5 << 0.0;
    }
    void brightenedGrays()
    {
        QFETCH(double, gray);
        QFETCH(double, amount);
        QFETCH(double, expected);
        const auto out = brightened(QColor::fromRgbF(gray, gray, gray, 0.4f), amount);
        // Stops the slot on an empty result, before the dereferences below.
        QVERIFY(out);
        QVERIFY(std::abs(out->valueF() - expected) < 0.01);
        QVERIFY(out->hsvSaturationF() < 0.01);
        // The amount must not leak into alpha, which went in as 0.4.
        QVERIFY(std::abs(out->alphaF() - 0.4) < 0.01);
    }

    void brightenedKeepsTheHue()
    {
        const auto out = brightened(QColor::fromRgbF(0.2f, 0.4f, 0.6f), 0.25);
        QVERIFY(out);
        QVERIFY(std::abs(out->hsvHueF() - QColor::fromRgbF(0.2f, 0.4f, 0.6f).hsvHueF()) < 0.02);
        // The value starts at 0.6, the largest channel, so adding 0.25 lands near 0.85; the bound
        // leaves room for the color space conversion.
        QVERIFY(out->valueF() > 0.8);
    }

    void brightenedRefuses()
    {
        // A default-constructed QColor is invalid.
        QCOMPARE(brightened(QColor(), 0.25), std::nullopt);
        QCOMPARE(brightened(Qt::red, std::numeric_limits<double>::quiet_NaN()), std::nullopt);
        QCOMPARE(brightened(Qt::red, std::numeric_limits<double>::infinity()), std::nullopt);
    }
};

TARVIK_TEST_APPLESS_MAIN(ColorUtilsTest)
#include "test_color_utils.moc"

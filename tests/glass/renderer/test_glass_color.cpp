/*
 * Checks how a GlassRGBA behaves as stored JSON, as a value and as a source for the drawing colour
 * types. Each slot with a twin ending in _data runs once per table row: the twin names the columns
 * and streams the cells, and the slot fetches them by the same names. The decoding rows separate
 * input that falls back to srgb from input that is refused. The later tests go through QColor and
 * GlassColor and check which conversions keep out-of-range components and which one clips them.
 */
#include "glass/renderer/glass_color.h"
#include "codec/json_codec.h"

#include <QtTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;
using Space = GlassRGBA::Space;

// Table columns and QFETCH carry cells by metatype, so both the plain and the optional form are
// registered. The macro has to stand at global scope, which is why it sits outside namespace
// tarvik.
Q_DECLARE_METATYPE(tarvik::GlassRGBA)
Q_DECLARE_METATYPE(std::optional<tarvik::GlassRGBA>)

namespace tarvik {
// Readable failure messages.
char* toString(const GlassRGBA& c)
{
    // Seventeen significant digits tell any two different doubles apart, so a failed comparison
    // does not print two texts that look equal. QCOMPARE finds this overload through the
    // argument's namespace and frees the returned buffer.
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4, %5)")
                               .arg(c.r, 0, 'g', 17)
                               .arg(c.g, 0, 'g', 17)
                               .arg(c.b, 0, 'g', 17)
                               .arg(c.a, 0, 'g', 17)
                               .arg(QLatin1String(json::rawValue(c.space))));
}
} // namespace tarvik

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;
} // namespace

class TestGlassColor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesStoredForm_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<GlassRGBA>>("expected");

        // Shared by the rows where the space is absent, null or an unrecognised string: each falls
        // back to srgb and leaves the four components alone, without converting them.
        const GlassRGBA white90{1, 1, 1, 0.9, Space::srgb};
        QTest::newRow("no space reads as srgb") << QByteArray(R"({"r":1,"g":1,"b":1,"a":0.9})") << std::optional(white90);
        QTest::newRow("null space") << QByteArray(R"({"r":1,"g":1,"b":1,"a":0.9,"space":null})") << std::optional(white90);
        QTest::newRow("foreign space name keeps components")
            << QByteArray(R"({"r":1,"g":1,"b":1,"a":0.9,"space":"displayP3"})") << std::optional(white90);
        QTest::newRow("space names are case-sensitive")
            << QByteArray(R"({"r":1,"g":1,"b":1,"a":0.9,"space":"ExtendedP3"})") << std::optional(white90);
        QTest::newRow("unknown members ignored")
            << QByteArray(R"({"alpha":3,"r":1,"g":1,"b":1,"a":0.9,"space":"srgb"})") << std::optional(white90);
        // The members stand in reverse order here, so decoding has to go by name and not by
        // position. 1.2 and -0.25 lie outside 0 to 1 and must come back unclamped.
        QTest::newRow("extendedP3 keeps out-of-range values")
            << QByteArray(R"({"space":"extendedP3","a":1,"b":-0.25,"g":0.5,"r":1.2})")
            << std::optional(GlassRGBA{1.2, 0.5, -0.25, 1, Space::extendedP3});
        QTest::newRow("extendedSRGB")
            << QByteArray(R"({"r":0.32156862745098042,"g":1.0000001192092896,"b":0,"a":0.5,"space":"extendedSRGB"})")
            << std::optional(GlassRGBA{0.32156862745098042, 1.0000001192092896, 0, 0.5, Space::extendedSRGB});

        // An empty optional stands for refusal. An unrecognised space string is tolerated, but a
        // space of the wrong JSON type is not, and all four components must be present as numbers.
        const std::optional<GlassRGBA> fails;
        QTest::newRow("numeric space") << QByteArray(R"({"r":1,"g":1,"b":1,"a":1,"space":2})") << fails;
        QTest::newRow("string component") << QByteArray(R"({"r":"1","g":1,"b":1,"a":1})") << fails;
        QTest::newRow("missing alpha") << QByteArray(R"({"r":1,"g":1,"b":1})") << fails;
        QTest::newRow("null component") << QByteArray(R"({"r":1,"g":null,"b":1,"a":1})") << fails;
        QTest::newRow("not an object") << QByteArray("[1,1,1,1]") << fails;
    }

    void decodesStoredForm()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<GlassRGBA>, expected);
        const auto decoded = json::decodeText<GlassRGBA>(text);
        // Presence is compared first because QCOMPARE leaves the function on failure, so the
        // dereference below runs only when both optionals hold a value.
        QCOMPARE(decoded.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*decoded, *expected);
    }

    void encodesAllMembersAndRoundTrips()
    {
        // Pins the exact bytes: keys in alphabetical order, no whitespace, and the space written
        // out even when it is srgb, which decoding would assume anyway.
        QCOMPARE(*json::encodeText(GlassRGBA{0.63, 0.2, 1, 0.05, Space::srgb}),
                 QByteArray(R"({"a":0.05,"b":1,"g":0.2,"r":0.63,"space":"srgb"})"));

        // Values QColor could not hold: 16-bit quantisation and extended range.
        for (const GlassRGBA c : {GlassRGBA{82.0 / 255, 0.1 + 0.2, 1.0000001192092896, 0.3, Space::extendedSRGB},
                                  GlassRGBA{1.2, -0.3, 5e-324, 1, Space::extendedP3},
                                  GlassRGBA{-0.0, 1e300, 0.5, 0, Space::srgb}}) {
            const auto text = json::encodeText(c);
            QVERIFY(text);
            // 0.1 + 0.2 needs all 17 digits to survive, and 5e-324 is the smallest positive
            // double. -0.0 equals 0 under this comparison, so that component checks the value and
            // not the sign.
            QCOMPARE(json::decodeText<GlassRGBA>(*text), std::optional(c));
        }
    }

    // JSON has no literal for NaN or infinity, so encoding must return an empty optional. The rows
    // place the bad value in different components, alpha included, and in different spaces.
    void refusesNonFiniteComponents_data()
    {
        QTest::addColumn<GlassRGBA>("colour");
        QTest::newRow("NaN red") << GlassRGBA{kNaN, 0, 0, 1, Space::srgb};
        QTest::newRow("inf alpha") << GlassRGBA{0, 0, 0, kInf, Space::extendedP3};
        QTest::newRow("-inf blue") << GlassRGBA{0, 0, -kInf, 1, Space::extendedSRGB};
    }

    void refusesNonFiniteComponents()
    {
        QFETCH(GlassRGBA, colour);
        QVERIFY(!json::encodeText(colour));
    }

    void equalityAndHash()
    {
        const GlassRGBA zero{0, 0, 0, 1, Space::srgb};
        // -0.0 and 0.0 are equal but differ in their bits. A hash taken over the raw bytes would
        // give equal colours different hashes and make hash lookups miss.
        const GlassRGBA negativeZero{-0.0, -0.0, 0, 1, Space::srgb};
        QCOMPARE(negativeZero, zero);
        QCOMPARE(qHash(negativeZero), qHash(zero));

        QVERIFY(zero != (GlassRGBA{0, 0, 0, 1, Space::extendedSRGB}));
        const GlassRGBA nan{kNaN, 0, 0, 1, Space::srgb};
        // NaN keeps its usual meaning: a colour holding one is unequal even to itself.
        QVERIFY(nan != nan);
    }

    // The lookup itself is strict and gives nullopt for a name in the wrong case. The fallback to
    // srgb seen in decodesStoredForm therefore belongs to decoding the colour, not to this
    // function.
    void spaceRawValuesMatchExactly()
    {
        QCOMPARE(json::fromRawValue<Space>("srgb"), std::optional(Space::srgb));
        QCOMPARE(json::fromRawValue<Space>("extendedSRGB"), std::optional(Space::extendedSRGB));
        QCOMPARE(json::fromRawValue<Space>("extendedP3"), std::optional(Space::extendedP3));
        QCOMPARE(json::fromRawValue<Space>("sRGB"), std::nullopt);
        QCOMPARE(json::fromRawValue<Space>(""), std::nullopt);
    }

    void viewColoursRoundTrip()
    {
        // Extended values survive: a picked colour comes back with its components.
        const QColor bright = QColor::fromRgbF(1.25f, -0.1f, 0.5f, 0.8f);
        const GlassRGBA picked = GlassRGBA::fromColor(bright);
        QCOMPARE(picked.space, GlassRGBA::Space::extendedSRGB);
        // The tolerance is wide because QColor holds extended components as 16-bit floats, so only
        // about three decimals can be relied on.
        QVERIFY(qAbs(picked.r - 1.25) < 1e-3 && qAbs(picked.g + 0.1) < 1e-3);
        const QColor back = picked.color();
        QVERIFY(qAbs(back.redF() - 1.25f) < 1e-3f && qAbs(back.alphaF() - 0.8f) < 1e-3f);

        // sRGB components draw as they are; P3 red is outside sRGB.
        const QColor plain = GlassRGBA{0.2, 0.4, 0.6, 1, GlassRGBA::Space::srgb}.color();
        QVERIFY(qAbs(plain.greenF() - 0.4f) < 1e-3f);
        const QColor p3Red = GlassRGBA{1, 0, 0, 1, GlassRGBA::Space::extendedP3}.color();
        // P3 red is about (1.093, -0.227, -0.150) in sRGB. Red above 1 together with green below 0
        // shows that the colour was converted and not clipped on the way into QColor.
        QVERIFY(p3Red.redF() > 1.0f);
        QVERIFY(p3Red.greenF() < 0.0f);
    }

    // The renderer's colour keeps the stored space and components bit for bit.
    void rendererColourKeepsSpaceAndComponents()
    {
        const GlassColor c = GlassRGBA{1.2, 0.5, -0.25, 0.7, Space::extendedP3}.cgColor();
        QCOMPARE(c.space, GlassColorSpace::extendedDisplayP3);
        QCOMPARE(c.components[0], 1.2);
        // Even the standard srgb space passes 1.2 through, since cgColor() neither converts nor
        // clamps; clipping happens in converted().
        QCOMPARE(GlassRGBA({1.2, 0.5, 0, 1, Space::srgb}).cgColor().components[0], 1.2);

        // Display P3 red in sRGB, a published value; the standard-range target clips.
        const auto red = GlassColor::rgb(GlassColorSpace::displayP3, 1, 0, 0, 1).converted(GlassColorSpace::extendedSRGB);
        QVERIFY(qAbs(red->components[0] - 1.0931) < 1e-3 && qAbs(red->components[1] + 0.2267) < 1e-3
                && qAbs(red->components[2] + 0.1501) < 1e-3);
        const auto clipped = GlassColor::rgb(GlassColorSpace::displayP3, 1, 0, 0, 1).converted(GlassColorSpace::srgb);
        // Green would be about -0.2267 in the extended space, so the standard-range target brings
        // it to exactly 0.
        QCOMPARE(clipped->components[1], 0.0);
        // Grey to RGB and back.
        const double gray[] = {0.5, 1};
        // A gray colour takes two components, the level and then alpha: 0.5 at full opacity.
        const auto g = GlassColor::make(GlassColorSpace::gray, gray)->converted(GlassColorSpace::extendedLinearDisplayP3);
        const auto back = g->converted(GlassColorSpace::gray);
        QVERIFY(qAbs(back->components[0] - 0.5) < 1e-12);
        // A NaN component makes the conversion return empty instead of spreading NaN into the
        // result.
        QVERIFY(!GlassColor::rgb(GlassColorSpace::srgb, qQNaN(), 0, 0, 1).converted(GlassColorSpace::gray));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so the generated .moc file has to be
// included after it.
TARVIK_TEST_GUILESS_MAIN(TestGlassColor)
#include "test_glass_color.moc"

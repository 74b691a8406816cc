/*
 * Pins down how the glass parameter block compares, decodes from JSON and encodes back to it. Qt
 * Test calls a slot whose name ends in _data first, then runs the slot it is named after once for
 * each row. Tests of numbers walk numberFields(), so a field listed there is covered without a new
 * row. Decoding cases start from the standard block less its tint, which is what an empty object
 * yields, and encoding cases alter a fresh block and look at what toJson() returns.
 */
#include "glass/renderer/native_glass_params.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;
using Edit = std::function<void(NativeGlassParams&)>;

std::optional<NativeGlassParams> decode(const QByteArray& text)
{
    // Text that does not parse gives an empty object here, so a typo in a row's JSON decodes like
    // "{}" instead of failing.
    return NativeGlassParams::fromJson(QJsonDocument::fromJson(text).object());
}

// The tint is the exception among absent members: a missing number or highlight keeps its standard
// value, while a missing tint means none. Expected results therefore start from this block.
NativeGlassParams standardWithoutTint()
{
    NativeGlassParams p = NativeGlassParams::standard();
    p.faceTint.reset();
    return p;
}
} // namespace

// Lets the optional block be a column type in decoding_data() and be fetched by decoding().
Q_DECLARE_METATYPE(std::optional<tarvik::NativeGlassParams>)

class TestNativeGlassParams : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equality_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("equal");
        QTest::newRow("copy") << Edit([](NativeGlassParams&) {}) << true;
        QTest::newRow("first number") << Edit([](NativeGlassParams& p) { p.backdropBlurRadius = 0.5; }) << false;
        QTest::newRow("last number") << Edit([](NativeGlassParams& p) { p.aberrationAngle = 0; }) << false;
        QTest::newRow("tint removed") << Edit([](NativeGlassParams& p) { p.faceTint.reset(); }) << false;
        // Only the space changes and the components stay, so equality has to look at both.
        QTest::newRow("white in extended sRGB")
            << Edit([](NativeGlassParams& p) { p.highlightColorA.space = GlassColorSpace::extendedSRGB; }) << false;
        // Holds only while the standard radius is 0. It rules out comparing the blocks byte by
        // byte, since -0.0 and 0.0 differ in their sign bit.
        QTest::newRow("-0 equals 0") << Edit([](NativeGlassParams& p) { p.backdropBlurRadius = -0.0; }) << true;
    }
    void equality()
    {
        QFETCH(Edit, edit);
        QFETCH(bool, equal);
        NativeGlassParams p = NativeGlassParams::standard();
        edit(p);
        QCOMPARE(p == NativeGlassParams::standard(), equal);
    }

    void nanInAnyNumberIsUnequalToItself()
    {
        for (const auto& f : NativeGlassParams::numberFields()) {
            // A fresh block each time leaves one NaN in it, so a field that equality skips is
            // reported by its own name. Comparing p with itself also rules out a shortcut for
            // identical addresses.
            NativeGlassParams p;
            p.*f.member = kNaN;
            QVERIFY2(!(p == p), f.name);
        }
    }

    void aspectBaseDiffersInExactlyItsFields()
    {
        const std::set<std::string> replaced{"backdropBlurRadius",   "innerRefractionAmount", "innerRefractionHeight",
                                             "outerRefractionAmount", "outerRefractionHeight", "faceColorMatrixBlack",
                                             "faceColorMatrixWhite", "blurOpacity0",          "sdrShadowOpacity"};
        const NativeGlassParams& s = NativeGlassParams::standard();
        const NativeGlassParams& d = NativeGlassParams::aspectBase();
        // Works both ways: a listed field must differ and an unlisted one must match, so a new
        // difference in aspectBase() has to be added to the set.
        for (const auto& f : NativeGlassParams::numberFields())
            QVERIFY2((s.*f.member != d.*f.member) == replaced.contains(f.name), f.name);
        QCOMPARE(d.blurOpacity0, 0.15);
        QCOMPARE(d.faceColorMatrixBlack, -0.075);
        // Without content headroom the tint and highlights are the standard ones.
        QVERIFY(d.faceTint == s.faceTint);
        QVERIFY(d.highlightColorA == s.highlightColorA);
        QCOMPARE(s.faceTint->components[1], 33 / 255.0);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<NativeGlassParams>>("expected");
        const auto noTint = standardWithoutTint();
        auto withBlur = noTint;
        withBlur.blurOpacity0 = 0.5;
        auto redHighlight = noTint;
        redHighlight.highlightColorA = GlassColor::rgb(GlassColorSpace::displayP3, 1, 0, 0, 1);
        auto tinted = NativeGlassParams::standard();
        // Components outside 0 to 1 must come through unclamped, here 1.5 and -0.2.
        tinted.faceTint = GlassColor::rgb(GlassColorSpace::extendedSRGB, 1.5, 0, -0.2, 0.5);

        QTest::newRow("empty object") << QByteArray("{}") << std::optional(noTint);
        QTest::newRow("one member") << QByteArray(R"({"blurOpacity0":0.5})") << std::optional(withBlur);
        QTest::newRow("null tint as absent") << QByteArray(R"({"faceTint":null})") << std::optional(noTint);
        QTest::newRow("null number keeps standard") << QByteArray(R"({"backdropZoom":null})") << std::optional(noTint);
        QTest::newRow("unknown members ignored") << QByteArray(R"({"foo":"bar","blurOpacity0":0.5})")
                                                 << std::optional(withBlur);
        // A well-formed colour that can't be used, through its space or its number of components,
        // costs only that colour; the rest of the block still decodes.
        QTest::newRow("unknown space: no tint")
            << QByteArray(R"({"faceTint":{"space":"cmyk","components":[0,0,0,0,1],"headroom":1}})")
            << std::optional(noTint);
        QTest::newRow("unknown space keeps the highlight")
            << QByteArray(R"({"highlightColorA":{"space":"nope","components":[1,0,0,1],"headroom":1}})")
            << std::optional(noTint);
        QTest::newRow("rgb without alpha: no colour")
            << QByteArray(R"({"faceTint":{"space":"srgb","components":[1,0,0],"headroom":1}})")
            << std::optional(noTint);
        QTest::newRow("highlight colour")
            << QByteArray(R"({"highlightColorA":{"space":"displayP3","components":[1,0,0,1],"headroom":1}})")
            << std::optional(redHighlight);
        QTest::newRow("headroom ignored without extended range")
            << QByteArray(R"({"faceTint":{"space":"extendedSRGB","components":[1.5,0,-0.2,0.5],"headroom":2.5}})")
            << std::optional(tinted);

        // An empty optional means the whole block is refused. That is the answer to a member of
        // the wrong JSON type or a colour lacking a required member, unlike null, which counts as
        // absent.
        const std::optional<NativeGlassParams> fails;
        QTest::newRow("text for a number") << QByteArray(R"({"blurOpacity0":"0.5"})") << fails;
        QTest::newRow("colour lacks headroom")
            << QByteArray(R"({"faceTint":{"space":"srgb","components":[1,0,0,1]}})") << fails;
        QTest::newRow("colour components not a list")
            << QByteArray(R"({"faceTint":{"space":"srgb","components":1,"headroom":1}})") << fails;
        QTest::newRow("colour not an object") << QByteArray(R"({"highlightColorB":"white"})") << fails;
    }
    void decoding()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<NativeGlassParams>, expected);
        const auto got = decode(text);
        // Ends the test on a mismatch, so got holds a value wherever it is dereferenced below.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QVERIFY(*got == *expected);
    }

    void standardSurvivesTheRoundTrip()
    {
        const auto json = NativeGlassParams::standard().toJson();
        QVERIFY(json);
        // The round trip alone would miss a number that toJson() leaves out, because decoding
        // fills it with the same standard value. The count of top-level members catches that, and
        // changes when a member is added.
        QCOMPARE(json->size(), 62);
        const auto back = NativeGlassParams::fromJson(*json);
        QVERIFY(back && *back == NativeGlassParams::standard());
    }

    void grayIsWrittenAsSrgb()
    {
        NativeGlassParams p;
        const double gray[] = {0.5, 0.8};
        // Gray takes two components, value and alpha: {0.5, 0.8} must be written as {0.5, 0.5,
        // 0.5, 0.8}.
        p.faceTint = GlassColor::make(GlassColorSpace::gray, gray);
        const auto json = p.toJson();
        QVERIFY(json);
        // Reads the colour in its written form, so the check sees the space and components as they
        // stand in the JSON.
        const auto wire = GlassWireColor::fromJson(json->value(QLatin1String("faceTint")));
        QVERIFY(wire);
        QCOMPARE(wire->space, QStringLiteral("srgb"));
        QCOMPARE(wire->components.size(), std::size_t(4));
        for (int i = 0; i < 3; ++i)
            QVERIFY(std::fabs(wire->components[std::size_t(i)] - 0.5) < 1e-9);
        QCOMPARE(wire->components[3], 0.8);
    }

    // JSON would hold null where the number was, and the block would read back altered.
    void nonFiniteValuesAreRefusedAtEncoding_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("NaN number") << Edit([](NativeGlassParams& p) { p.shadowRadius = kNaN; });
        QTest::newRow("infinite number")
            << Edit([](NativeGlassParams& p) { p.blurDistance0 = -std::numeric_limits<double>::infinity(); });
        // Relies on a default-constructed block having a tint; without one this would dereference
        // an empty optional.
        QTest::newRow("NaN tint component") << Edit([](NativeGlassParams& p) { p.faceTint->components[0] = kNaN; });
        QTest::newRow("NaN highlight alpha")
            << Edit([](NativeGlassParams& p) { p.highlightColorB.components[3] = kNaN; });
    }
    void nonFiniteValuesAreRefusedAtEncoding()
    {
        QFETCH(Edit, edit);
        NativeGlassParams p;
        edit(p);
        // One bad value anywhere leaves the caller with no JSON at all, not with a partial object.
        QVERIFY(!p.toJson());
    }
};

TARVIK_TEST_APPLESS_MAIN(TestNativeGlassParams)
#include "test_native_glass_params.moc"

/*
 * Checks how a glass settings record is stored as JSON, read back, compared and hashed. Most tests
 * start from a valid default record, change one thing, and pass it through the same text encode
 * and decode calls, so a failure can be traced to that one change. Encoding refuses non-finite
 * numbers as a whole, and decoding gives either a full record or nothing. The blur distance list
 * is the exception: decoding accepts it at any length, and sanitizedBlurDistances makes it usable
 * later.
 */
#include "glass/renderer/liquid_glass_settings.h"
#include "codec/json_codec.h"

#include <QtTest>

#include <functional>
#include <limits>
#include "non_finite.h"

using namespace tarvik;

using Mutation = std::function<void(QJsonObject&)>;
using Array5 = std::array<double, 5>;
using OptionalList = std::optional<std::vector<double>>;
// The test data tables hold values by meta type, so each custom column type is declared here. The
// aliases are needed because the macro takes a single argument, and the comma in
// std::array<double, 5> would split it in two.
Q_DECLARE_METATYPE(Mutation)
Q_DECLARE_METATYPE(tarvik::LiquidGlassSettings)
Q_DECLARE_METATYPE(Array5)
Q_DECLARE_METATYPE(OptionalList)

namespace {
using tarvik::testing::kNaN;
using tarvik::testing::kInf;

// The result of encodeText is dereferenced unchecked, so the record passed in must hold finite
// numbers only; a NaN or infinity makes encodeText return nothing.
QJsonObject storedObject(const LiquidGlassSettings& s)
{
    return QJsonDocument::fromJson(*json::encodeText(s)).object();
}

// Turns the object back into text first, so that a changed object takes the text decoding path and
// not a shortcut from QJsonObject.
std::optional<LiquidGlassSettings> decode(const QJsonObject& obj)
{
    return json::decodeText<LiquidGlassSettings>(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}
} // namespace

class TestLiquidGlassSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Unset optionals are left out, never written as null; the set ones are written.
    void initialRecordStoredForm()
    {
        // The comparison is byte for byte, so it also fixes the alphabetical key order, the
        // missing whitespace and the number format: a double of 3 is written as 3, not 3.0.
        // Members such as backdropZoom and blurDistances do not appear because they start unset.
        QCOMPARE(*json::encodeText(LiquidGlassSettings{}),
                 QByteArray(R"({"aberrationAmount":3,"aberrationAngle":0.7853981633974483,"aberrationHeight":18,)"
                            R"("aberrationOffset":5,"backdropBlurRadius":4,"backdropScale":1,"bleedAmount":-70,)"
                            R"("bleedBlurRadius":3,"bleedDarkenBlend":0,"bleedDistance0":1,"bleedDistance1":0,)"
                            R"("bleedHeight":45,"bleedOpacity":1,"blurOpacity0":0.12,"blurOpacity1":0.112,)"
                            R"("blurOpacity2":0.087,"blurOpacity3":1,"blurOpacity4":1,"faceColorMatrixBlack":0.05,)"
                            R"("faceColorMatrixSaturation":1.5,"faceColorMatrixWhite":0.8,"faceOpacity":1,)"
                            R"("faceTint":{"a":0.05,"b":1,"g":0.2,"r":0.63,"space":"srgb"},"faceTintEnabled":true,)"
                            R"("highlightAmount":0.9,"highlightAngle":0.61091162,)"
                            R"("highlightColorA":{"a":0.9,"b":1,"g":1,"r":1,"space":"srgb"},)"
                            R"("highlightColorB":{"a":0.9,"b":1,"g":1,"r":1,"space":"srgb"},)"
                            R"("highlightCurvature":1,"highlightHeight":1,"highlightSpread":8.5,)"
                            R"("innerRefractionAmount":-70,"innerRefractionHeight":35,"outerRefractionAmount":70,)"
                            R"("outerRefractionHeight":35,"sdfSmoothness":16,"sdrGradientDistance0":1,)"
                            R"("sdrGradientDistance1":1,"sdrShadowOpacity":0,"shadowAmount":0,"shadowBlurRadius":0,)"
                            R"("shadowColorMatrixBlack":0,"shadowColorMatrixSaturation":1,"shadowColorMatrixWhite":1,)"
                            R"("shadowOpacity":0.4,"shadowVibrancyContribution":0})"));
    }

    void decodingIsAllOrNothing_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<bool>("decodes");

        // Both helpers capture the key as a bare pointer and run only after the data function has
        // returned. That works because the keys are string literals, which live for the whole
        // program.
        const auto remove = [](const char* key) { return Mutation([key](QJsonObject& o) { o.remove(key); }); };
        const auto set = [](const char* key, QJsonValue v) { return Mutation([key, v](QJsonObject& o) { o[key] = v; }); };

        QTest::newRow("missing required number") << remove("sdfSmoothness") << false;
        QTest::newRow("null required number") << set("bleedHeight", QJsonValue::Null) << false;
        QTest::newRow("string for a number") << set("backdropScale", "1") << false;
        // JSON types are not converted into each other: 1 does not count as true, just as "1"
        // above does not count as a number.
        QTest::newRow("number for the Boolean") << set("faceTintEnabled", 1) << false;
        QTest::newRow("missing colour") << remove("highlightColorB") << false;
        // This colour lacks a space as well, but a missing space is allowed (see
        // missingOptionalsReadUnset), so the missing red is what makes it fail. In the next row
        // the space is present with the wrong type, and that does fail.
        QTest::newRow("colour without red") << set("faceTint", QJsonObject{{"g", 0}, {"b", 0}, {"a", 1}}) << false;
        QTest::newRow("colour with numeric space")
            << set("faceTint", QJsonObject{{"r", 0}, {"g", 0}, {"b", 0}, {"a", 1}, {"space", 3}}) << false;
        QTest::newRow("optional of wrong type") << set("backdropZoom", "2") << false;
        QTest::newRow("list with a string") << set("blurDistances", QJsonArray{-3, "x"}) << false;
        QTest::newRow("list that is a number") << set("blurDistances", 4) << false;

        QTest::newRow("unknown member ignored") << set("glassiness", "very") << true;
        // Seven numbers decode although only five are usable. The length is judged by
        // sanitizedBlurDistances, not here, so an odd list does not cost the user the rest of the
        // record.
        QTest::newRow("any list length kept") << set("blurDistances", QJsonArray{1, 2, 3, 4, 5, 6, 7}) << true;
    }

    void decodingIsAllOrNothing()
    {
        QFETCH(Mutation, mutate);
        QFETCH(bool, decodes);
        // Starting from a complete valid object means the mutation is the only possible reason for
        // a failed decode.
        QJsonObject obj = storedObject(LiquidGlassSettings{});
        mutate(obj);
        QCOMPARE(decode(obj).has_value(), decodes);
    }

    // A missing or null optional reads as unset, not as the initial value it would have.
    void missingOptionalsReadUnset()
    {
        // The first two members have initial values (0 and 1), so falling back to the initial
        // record would give a different result from leaving them unset.
        QJsonObject obj = storedObject(LiquidGlassSettings{});
        obj.remove("shadowBlurRadius");
        obj.remove("blurOpacity3");
        obj["aberrationAngle"] = QJsonValue::Null;
        QJsonObject tint = obj["faceTint"].toObject();
        tint.remove("space");
        // Colour components may lie outside 0 to 1, and 1.25 must come back unclamped. The removed
        // space reads as the initial record's own, srgb.
        tint["r"] = 1.25;
        obj["faceTint"] = tint;

        const auto decoded = decode(obj);
        QVERIFY(decoded);
        LiquidGlassSettings expected;
        expected.shadowBlurRadius.reset();
        expected.blurOpacity3.reset();
        expected.aberrationAngle.reset();
        expected.faceTint.r = 1.25;
        QCOMPARE(*decoded, expected);
    }

    void roundTripsEverySurfaceAndEverySetOptional()
    {
        std::vector<LiquidGlassSettings> records;
        for (LiquidSurface s : json::allCases<LiquidSurface>())
            records.push_back(LiquidGlassSettings::defaults(s));
        LiquidGlassSettings full;
        // The values are picked to strain the number format: a negative zero, a tiny 1e-300, the
        // largest finite double, and 0.1 + 0.2, which needs 17 digits to come back as
        // 0.30000000000000004.
        full.backdropZoom = 0.5;
        full.refractionDistance0 = -0.0;
        full.refractionDistance1 = 1e-300;
        full.refractionOpacity = 0.3;
        full.bleedColorMatrixBlack = -0.1;
        full.bleedColorMatrixWhite = 1.7976931348623157e308;
        full.bleedColorMatrixSaturation = 2;
        full.shadowOffsetX = 3;
        full.shadowOffsetY = -4;
        full.shadowHeight = 5;
        full.shadowDistanceOffset = 6;
        full.shadowRadius = 7;
        // A set but empty list is not the same as an unset one and has to come back as an empty
        // list.
        full.blurDistances = std::vector<double>{};
        full.faceTintEnabled = false;
        full.faceTint = {1.2, -0.2, 0.1 + 0.2, 1, GlassRGBA::Space::extendedP3};
        records.push_back(full);

        for (const auto& record : records) {
            const auto text = json::encodeText(record);
            QVERIFY(text);
            const auto back = json::decodeText<LiquidGlassSettings>(*text);
            QVERIFY(back);
            QVERIFY(*back == record);
            // Equal records must hash alike, or a decoded copy would not be found in a QHash keyed
            // by the original.
            QCOMPARE(qHash(*back), qHash(record));
        }
    }

    // JSON has no form for these, and Qt would quietly write null, which then fails the
    // whole record on the next read.
    void refusesNonFiniteNumbers_data()
    {
        QTest::addColumn<LiquidGlassSettings>("record");
        LiquidGlassSettings s;
        s.sdfSmoothness = kNaN;
        QTest::newRow("required NaN") << s;
        // The record is reset before each row so that it carries exactly one bad value.
        s = {};
        s.backdropZoom = kInf;
        QTest::newRow("optional inf") << s;
        s = {};
        s.blurDistances = std::vector<double>{-3, -kInf};
        QTest::newRow("list -inf") << s;
        s = {};
        s.highlightColorB.a = kNaN;
        QTest::newRow("colour NaN") << s;
    }

    void refusesNonFiniteNumbers()
    {
        QFETCH(LiquidGlassSettings, record);
        QVERIFY(!json::encodeText(record));
    }

    void sanitizedBlurDistances_data()
    {
        QTest::addColumn<OptionalList>("stored");
        QTest::addColumn<Array5>("expected");
        // The expected rows fit a walk from the last value to the first: the last is at most 0,
        // and each earlier one lies at least 0.5 below its successor. For 1 to 5 that gives 0,
        // -0.5, -1, -1.5, -2, and for five times -10 it gives -10, -10.5 and so on down to -12.
        const Array5 builtIn{-35, -25.25, -15.75, -0.75, 0};

        QTest::newRow("rising positives") << OptionalList({1, 2, 3, 4, 5}) << Array5{-2, -1.5, -1, -0.5, 0};
        QTest::newRow("all equal") << OptionalList({-10, -10, -10, -10, -10}) << Array5{-12, -11.5, -11, -10.5, -10};
        QTest::newRow("already spaced kept") << OptionalList({-46, -40, -10, -3, -1}) << Array5{-46, -40, -10, -3, -1};
        QTest::newRow("built-in unchanged") << OptionalList({builtIn.begin(), builtIn.end()}) << builtIn;
        QTest::newRow("unset") << OptionalList() << builtIn;
        // A list of the wrong length is neither padded nor cut: it is dropped whole for the
        // built-in distances. One non-finite value among five has the same effect.
        QTest::newRow("four values") << OptionalList({-4, -3, -2, -1}) << builtIn;
        QTest::newRow("six values") << OptionalList({-6, -5, -4, -3, -2, -1}) << builtIn;
        QTest::newRow("NaN among five") << OptionalList({-4, -3, kNaN, -1, 0}) << builtIn;
        QTest::newRow("inf among five") << OptionalList({-kInf, -3, -2, -1, 0}) << builtIn;
    }

    void sanitizedBlurDistances()
    {
        QFETCH(OptionalList, stored);
        QFETCH(Array5, expected);
        LiquidGlassSettings s;
        s.blurDistances = stored;
        QVERIFY(s.sanitizedBlurDistances() == expected);
    }

    void equalityAndHash()
    {
        LiquidGlassSettings zoomed;
        zoomed.backdropZoom = 1;
        QVERIFY(zoomed != LiquidGlassSettings{});

        LiquidGlassSettings listed;
        // These are the built-in distances, so both records sanitise to the same five numbers.
        // They still differ, because equality looks at what is stored and not at what it leads to.
        listed.blurDistances = std::vector<double>{-35, -25.25, -15.75, -0.75, 0};
        QVERIFY(listed != LiquidGlassSettings{});

        LiquidGlassSettings nan;
        // NaN is unequal to itself, so a record holding one is not equal even to its own copy.
        // Code that detects changes by comparing records would see a change each time.
        nan.faceOpacity = kNaN;
        QVERIFY(!(nan == nan));

        LiquidGlassSettings negativeZero;
        // -0.0 and 0.0 compare equal but differ in their bits, so a hash taken over raw bytes
        // would break the rule that equal records hash alike.
        negativeZero.bleedDarkenBlend = -0.0;
        negativeZero.shadowBlurRadius = -0.0;
        QVERIFY(negativeZero == LiquidGlassSettings{});
        QCOMPARE(qHash(negativeZero), qHash(LiquidGlassSettings{}));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestLiquidGlassSettings)
#include "test_liquid_glass_settings.moc"

/*
 * Checks which JSON texts the dial and spotlight settings accept, and what they write. The
 * decoding table starts from one complete record and changes a single key per case, so the outcome
 * can be traced to that key. A record decodes as a whole or not at all.
 */
#include "glass/renderer/liquid_basic_settings.h"
#include "codec/json_codec.h"

#include <QtTest>

#include <limits>
#include "non_finite.h"

using namespace tarvik;

namespace {
using tarvik::testing::kNaN;

// A stored dial record: the selectors dials with out-of-range values.
QJsonObject storedDials()
{
    return QJsonObject{
        {"advancedMode", true},
        {"frost", 1.5},
        {"refraction", -0.5},
        {"thickness", 0.62},
        {"rimLight", 0.75},
        {"colorSpill", 0.63},
        {"shadow", 0},
        {"vibrancy", 0.3},
        {"tint", QJsonObject{{"r", 0.3}, {"g", 0.1}, {"b", 0.4}, {"a", 0.15}, {"space", "srgb"}}},
        {"rimColor", QJsonObject{{"r", 1.1}, {"g", 1}, {"b", 1}, {"a", 1}, {"space", "extendedP3"}}},
        {"chromaticAberration", 0},
    };
}

// Records are easier to edit as objects, but decodeText reads text.
QByteArray text(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
} // namespace

class TestLiquidBasicSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodesDials_data()
    {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasAberration");

        // A table row stores its own copy, so o can be edited further for the next row.
        QJsonObject o = storedDials();
        QTest::newRow("complete") << o << true << true;
        o.remove("chromaticAberration");
        QTest::newRow("aberration missing") << o << true << false;
        // For this optional dial null means the same as a missing key.
        o["chromaticAberration"] = QJsonValue::Null;
        QTest::newRow("aberration null") << o << true << false;
        // A wrong type is not taken as missing: it fails the whole record.
        o["chromaticAberration"] = "0.4";
        QTest::newRow("aberration of wrong type") << o << false << false;

        o = storedDials();
        o["sheen"] = 1;
        QTest::newRow("unknown key ignored") << o << true << true;
        o = storedDials();
        o.remove("vibrancy");
        QTest::newRow("vibrancy missing") << o << false << false;
        o = storedDials();
        // Text is not converted, so "true" does not pass for a boolean.
        o["advancedMode"] = "true";
        QTest::newRow("mode as text") << o << false << false;
        o = storedDials();
        // The tint is required, so null is refused here, unlike for the aberration.
        o["tint"] = QJsonValue::Null;
        QTest::newRow("tint null") << o << false << false;
    }

    void decodesDials()
    {
        QFETCH(QJsonObject, stored);
        QFETCH(bool, decodes);
        QFETCH(bool, hasAberration);
        const auto dials = json::decodeText<LiquidBasicSettings>(text(stored));
        QCOMPARE(dials.has_value(), decodes);
        // A refused record has no dials to read.
        if (!dials)
            return;
        QCOMPARE(dials->chromaticAberration.has_value(), hasAberration);
        // Out-of-range dials are the derivation's business, not the store's.
        QCOMPARE(dials->frost, 1.5);
        QCOMPARE(dials->refraction, -0.5);
        QCOMPARE(dials->rimColor.r, 1.1);
    }

    void absentAberrationIsNotZero()
    {
        LiquidBasicSettings absent;
        LiquidBasicSettings zero;
        zero.chromaticAberration = 0;
        QVERIFY(absent != zero);

        const auto absentText = json::encodeText(absent);
        QVERIFY(absentText);
        // An empty aberration is left out of the text, not written as 0 or null, so reading it
        // back gives an equal record.
        QVERIFY(!absentText->contains("chromaticAberration"));
        QCOMPARE(json::decodeText<LiquidBasicSettings>(*absentText), std::optional(absent));
        QCOMPARE(json::decodeText<LiquidBasicSettings>(*json::encodeText(zero)), std::optional(zero));
    }

    void spotlightStoredForm()
    {
        // Keys are written in alphabetical order, not in the order of the fields, and the exact
        // bytes are pinned.
        QCOMPARE(*json::encodeText(GlassSpotlightSettings{}),
                 QByteArray(R"({"fade":0.325,"glow":1.3,"haze":0.15,"spotSize":0.02,"strength":0.15})"));
        // Values are not checked against a range, so a haze of -1 is read as it stands.
        QCOMPARE(json::decodeText<GlassSpotlightSettings>(R"({"strength":2,"glow":0,"haze":-1,"spotSize":0.5,"fade":1})"),
                 std::optional(GlassSpotlightSettings{2, 0, -1, 0.5, 1}));
        // Each key is required: a missing fade is not filled in from its default of 0.325.
        QCOMPARE(json::decodeText<GlassSpotlightSettings>(R"({"strength":2,"glow":0,"haze":-1,"spotSize":0.5})"),
                 std::nullopt);
        QCOMPARE(json::decodeText<GlassSpotlightSettings>(R"({"strength":2,"glow":0,"haze":-1,"spotSize":"big","fade":1})"),
                 std::nullopt);
    }

    // JSON has no form for NaN or infinity, so encoding must give nothing instead of text that
    // cannot be read back.
    void refusesNonFiniteNumbers()
    {
        LiquidBasicSettings dials;
        dials.chromaticAberration = kNaN;
        QVERIFY(!json::encodeText(dials));
        // Clears the NaN from the step before, so that the tint alone is at fault.
        dials = {};
        dials.tint.g = -std::numeric_limits<double>::infinity();
        QVERIFY(!json::encodeText(dials));
        QVERIFY(!json::encodeText(GlassSpotlightSettings{0.15, kNaN, 0.15, 0.02, 0.325}));
    }
};

TARVIK_TEST_GUILESS_MAIN(TestLiquidBasicSettings)
#include "test_liquid_basic_settings.moc"

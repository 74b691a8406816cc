/*
 * Pins the stored default look of each surface, for the full glass settings and for the simpler
 * dials, against tables of JSON text. A table row names one member and its expected text for pane,
 * floatables and selectors; checkTableRow encodes the defaults of all five surfaces and compares
 * that member, with secondary and track read from the floatables column. Expected cells and stored
 * records pass through the same JSON parser, so long decimals are compared as equal doubles. The
 * remaining tests cover the surface names, the preset names and the fallback for a preset that
 * does not decode.
 */
#include "glass/renderer/glass_presets.h"
#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "codec/json_codec.h"

#include <QtTest>

using namespace tarvik;


namespace {
// Marks a member that must not be stored at all. The null becomes an empty byte array in row(),
// and expectedMember turns that into Undefined.
constexpr const char* kAbsent = nullptr;
// Colours are compared as parsed objects, so the key order in these texts does not matter,
// although the encoder writes the keys alphabetically.
constexpr const char* kPaneTint = R"({"r":0.63,"g":0.2,"b":1,"a":0.05,"space":"srgb"})";
constexpr const char* kFloatablesTint =
    R"({"r":0.2976821959018707,"g":0.14053261280059814,"b":0.4423642158508301,"a":0.3,"space":"extendedP3"})";
constexpr const char* kSelectorsTint =
    R"({"r":0.3215686274509804,"g":0.12941176470588237,"b":0.4588235294117647,"a":0.15,"space":"srgb"})";
// Components a hair above or below 1 are kept as they are; clamping or rounding them to 1 would
// fail the table.
constexpr const char* kP3White =
    R"({"r":0.9999999403953552,"g":1.0000001192092896,"b":1.0000001192092896,"a":1,"space":"extendedP3"})";
constexpr const char* kWhite = R"({"r":1,"g":1,"b":1,"a":1,"space":"srgb"})";

// The cells must be streamed in the order in which addTableColumns declares them, since QTest
// matches them by position and type. The field name doubles as the row's tag, so it has to be
// unique within a table.
void row(const char* field, const char* pane, const char* floatables, const char* selectors)
{
    const auto bytes = [](const char* s) { return s ? QByteArray(s) : QByteArray(); };
    QTest::newRow(field) << QString::fromLatin1(field) << bytes(pane) << bytes(floatables) << bytes(selectors);
}

// The names here must match the QFETCH variables in checkTableRow, and a data function has to call
// this before its first row().
void addTableColumns()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("pane");
    QTest::addColumn<QByteArray>("floatables");
    QTest::addColumn<QByteArray>("selectors");
}

// Gives the parsed value of a cell, or Undefined for an empty one, which is also what
// QJsonObject::value returns for a missing key. So "absent" needs no separate check by the caller.
QJsonValue expectedMember(const QByteArray& text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // QJsonDocument parses only an object or an array at the top level, so the bare value is
    // wrapped: 0.46 becomes [0.46] and is read from index 0. A cell must be valid JSON, because
    // at(0) on the empty array of a failed parse is Undefined too and would read as absent.
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// Each surface's stored member against the table's column; secondary and track take
// the floatables column.
template <class T>
void checkTableRow()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, pane);
    QFETCH(QByteArray, floatables);
    QFETCH(QByteArray, selectors);
    const std::pair<LiquidSurface, QByteArray> columns[] = {
        {LiquidSurface::pane, pane},
        {LiquidSurface::secondary, floatables},
        {LiquidSurface::floatables, floatables},
        {LiquidSurface::selectors, selectors},
        {LiquidSurface::track, floatables},
    };
    // Stops at the first surface that differs, since QFAIL returns from the function. The
    // comparison is strict about type, so a stored 1 does not match true.
    for (const auto& [surface, expected] : columns) {
        const QJsonObject stored = QJsonDocument::fromJson(*json::encodeText(T::defaults(surface))).object();
        if (stored.value(field) == expectedMember(expected))
            continue;
        // The value is wrapped in an array once more for printing, so a failure reads like
        // "backdropScale of pane: [2]".
        const QString actual = stored.contains(field)
            ? QString::fromUtf8(QJsonDocument(QJsonArray{stored.value(field)}).toJson(QJsonDocument::Compact))
            : QStringLiteral("absent");
        QFAIL(qPrintable(QStringLiteral("%1 of %2: %3").arg(field, QLatin1String(json::rawValue(surface)), actual)));
    }
}
} // namespace

class TestLiquidSurfaceDefaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void surfaces_data()
    {
        // The position fixes the order of allCases, so reordering the enum's cases fails here even
        // if all names stay the same.
        QTest::addColumn<int>("position");
        QTest::addColumn<LiquidSurface>("surface");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("display");
        QTest::newRow("pane") << 0 << LiquidSurface::pane << "pane" << "Pane";
        QTest::newRow("secondary") << 1 << LiquidSurface::secondary << "secondary" << "Secondary";
        QTest::newRow("floatables") << 2 << LiquidSurface::floatables << "floatables" << "Floatables";
        QTest::newRow("selectors") << 3 << LiquidSurface::selectors << "selectors" << "Selectors";
        QTest::newRow("track") << 4 << LiquidSurface::track << "track" << "Track";
    }

    void surfaces()
    {
        QFETCH(int, position);
        QFETCH(LiquidSurface, surface);
        QFETCH(QString, raw);
        QFETCH(QString, display);
        QCOMPARE(json::allCases<LiquidSurface>().size(), std::size_t(5));
        QCOMPARE(json::allCases<LiquidSurface>()[std::size_t(position)], surface);
        QCOMPARE(QLatin1String(json::rawValue(surface)), raw);
        QCOMPARE(json::fromRawValue<LiquidSurface>(raw), std::optional(surface));
        // The display name differs from the raw one only in its capital letter, so this also shows
        // that raw names are matched by case.
        QCOMPARE(json::fromRawValue<LiquidSurface>(display), std::nullopt);
        QCOMPARE(displayName(surface), display);
    }

    void everyPresetTextDecodes()
    {
        const QStringList names{"floatables", "pane", "selectors"};
        QStringList glass, dials;
        for (const auto& [name, record] : LiquidGlassSettings::presets())
            glass << name;
        for (const auto& [name, record] : LiquidBasicSettings::presets())
            dials << name;
        // Whole lists are compared, so a preset that got lost, was added or changed places fails
        // here by name. Without this, a lost preset would show only as a surface with a fallback
        // look.
        QCOMPARE(glass, names);
        QCOMPARE(dials, names);
    }

    void glassDefaults_data()
    {
        addTableColumns();
        row("backdropScale", "1", "1", "1");
        row("backdropZoom", kAbsent, kAbsent, kAbsent);
        row("backdropBlurRadius", "5", "4", "0");
        row("innerRefractionAmount", "-70", "-15", "-20");
        row("innerRefractionHeight", "35", "10", "10");
        row("outerRefractionAmount", "70", "15", "-24");
        row("outerRefractionHeight", "35", "15", "5");
        row("refractionDistance0", kAbsent, kAbsent, kAbsent);
        row("refractionDistance1", kAbsent, kAbsent, kAbsent);
        row("refractionOpacity", kAbsent, kAbsent, kAbsent);
        row("faceColorMatrixBlack", "0.05", "0.075", "0.075");
        row("faceColorMatrixWhite", "0.8", "1.5045167183118688", "1");
        row("faceColorMatrixSaturation", "1.5", "1.75", "1.75");
        row("faceOpacity", "1", "0.9", "0.9");
        row("faceTintEnabled", "true", "true", "true");
        row("faceTint", kPaneTint, kFloatablesTint, kSelectorsTint);
        row("bleedAmount", "-70", "-36.205359071243954", "10");
        row("bleedOpacity", "1", "1", "1");
        row("bleedDarkenBlend", "0", "0", "1");
        row("bleedHeight", "36", "25.86097076517425", "24");
        row("bleedBlurRadius", "2", "1.03443883060697", "1");
        row("bleedDistance0", "1", "1", "1");
        row("bleedDistance1", "0", "0", "0");
        row("bleedColorMatrixBlack", "0", kAbsent, kAbsent);
        row("bleedColorMatrixWhite", "0.5", kAbsent, kAbsent);
        row("bleedColorMatrixSaturation", "2", kAbsent, kAbsent);
        row("shadowAmount", "35", "1.6924164047241208", "4.384242700033447");
        row("shadowOpacity", "0.3", "0.375", "0.1349375");
        row("shadowBlurRadius", "16", "2", "2.981285036022744");
        row("shadowColorMatrixBlack", "-0.4", "-0.05", "0");
        row("shadowColorMatrixWhite", "1.25", "1", "1");
        row("shadowColorMatrixSaturation", "3", "3", "1");
        row("shadowVibrancyContribution", "1", "0", "0");
        row("shadowOffsetX", kAbsent, kAbsent, kAbsent);
        row("shadowOffsetY", "-20", "-8", "-8");
        row("shadowHeight", "35", kAbsent, kAbsent);
        row("shadowDistanceOffset", "0", kAbsent, kAbsent);
        row("shadowRadius", "32", "6", "4");
        row("highlightAmount", "0.95", "0.75", "0.9");
        row("highlightCurvature", "1", "1", "1.5");
        row("highlightHeight", "1", "1", "1");
        row("highlightSpread", "4", "2.75", "0.975");
        row("highlightAngle", "2.356194490192345", "2.5307274153917776", "0.6108652381980153");
        row("highlightColorA", kP3White, kP3White, kWhite);
        row("highlightColorB", kP3White, kP3White, kWhite);
        row("sdfSmoothness", "16", "9.639744696072354", "32");
        row("blurOpacity0", "0.025", "0.025", "0");
        row("blurOpacity1", "0.1", "0.1", "0.9");
        row("blurOpacity2", "0.25", "0.25", "1");
        row("blurOpacity3", "0.75", "0.75", "1");
        row("blurOpacity4", "1", "1", "1");
        // The stored list is the raw one: pane repeats -10. Equal neighbours are spread apart only
        // when sanitizedBlurDistances reads them, so the table must not hold the spaced values.
        row("blurDistances", "[-46,-40,-10,-10,0]", "[-25,-20,-5,-2.5,0]", "[-10,-7.214285714285714,-4.5,-0.21428571428571427,0]");
        row("sdrGradientDistance0", "1", "1", "1");
        row("sdrGradientDistance1", "1", "1", "1");
        row("sdrShadowOpacity", "0", "0", "0");
        row("aberrationAmount", "3", "4", "0");
        row("aberrationHeight", "18", "5", "0");
        row("aberrationOffset", "2", "0.5", "0");
        // Floatables leave the angle out while the other two set it, so secondary and track must
        // have no such member either.
        row("aberrationAngle", "1.5707963267948966", kAbsent, "1.5707963267948966");
    }

    void glassDefaults() { checkTableRow<LiquidGlassSettings>(); }

    void dialDefaults_data()
    {
        addTableColumns();
        row("advancedMode", "false", "false", "false");
        row("frost", "0", "0", "0");
        row("refraction", "0.46", "0.46", "0.46");
        row("thickness", "0.62", "0.62", "0.62");
        row("rimLight", "0.75", "0.75", "0.75");
        row("colorSpill", "0.63", "0.63", "0.63");
        row("shadow", "0", "0", "0");
        row("vibrancy", "0.3", "0.3", "0.3");
        // The tint and rim colour share their constants with faceTint and the highlight colours of
        // the glass table. Changing one of these constants moves the expectation in both tables.
        row("tint", kPaneTint, kFloatablesTint, kSelectorsTint);
        row("rimColor", kP3White, kP3White, kWhite);
        // Absent and 0 are different results here: selectors must store the zero, the others must
        // store nothing.
        row("chromaticAberration", kAbsent, kAbsent, "0");
    }

    void dialDefaults() { checkTableRow<LiquidBasicSettings>(); }

    // Secondary and track have no entries of their own.
    void sharedLooks()
    {
        for (LiquidSurface s : {LiquidSurface::secondary, LiquidSurface::track}) {
            // Compares whole records, so it also covers members that have no row in the tables
            // above.
            QVERIFY(LiquidGlassSettings::defaults(s) == LiquidGlassSettings::defaults(LiquidSurface::floatables));
            QVERIFY(LiquidBasicSettings::defaults(s) == LiquidBasicSettings::defaults(LiquidSurface::floatables));
        }
    }

    // A preset that does not decode must not leave a surface without a look.
    void brokenPresetFallsBack()
    {
        const glass_presets::Text texts[] = {
            {"pane", R"({"strength":1,"glow":2,"haze":3,"spotSize":4,"fade":5})"},
            {"floatables", R"({"strength":1,"glow":2,"haze":3,"spotSize":4})"},
        };
        const auto table = glass_presets::decodeTable<GlassSpotlightSettings>(texts);
        QCOMPARE(table.size(), std::size_t(1));
        // The parentheses keep the commas in the braces from being read as further macro
        // arguments.
        QCOMPARE(glass_presets::lookup(table, LiquidSurface::pane), (GlassSpotlightSettings{1, 2, 3, 4, 5}));
        // Track takes its look from floatables, and that entry is gone, so the lookup ends at a
        // default-built record and not at pane's values.
        QCOMPARE(glass_presets::lookup(table, LiquidSurface::track), GlassSpotlightSettings{});
    }
};

TARVIK_TEST_GUILESS_MAIN(TestLiquidSurfaceDefaults)
#include "test_liquid_surface_defaults.moc"

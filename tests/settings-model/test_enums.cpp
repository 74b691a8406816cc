// Model enumerations and grid units: raw values, case order,
// MetaInfo, widget widths, row widths, the wallpaper video lookup and the saturating
// conversions.
#include "settings-model/model_enums.h"
#include "settings-model/nook_grid.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// Walks allCases<E>() in its own order, so comparing the result with a literal list pins both the
// spelling of each raw value and the order of the cases.
template <class E>
QStringList rawValues()
{
    QStringList out;
    for (E e : json::allCases<E>())
        out.append(QString::fromLatin1(json::rawValue(e)));
    return out;
}

// Parses each raw value back and collects those that do not return to the case they came from. A
// failed parse counts as well, because an empty optional is unequal to any enum value. An empty
// list means success, and a non-empty one names the offenders in the test output.
template <class E>
QStringList roundTripAll()
{
    QStringList failures;
    for (E e : json::allCases<E>()) {
        const QString raw = QString::fromLatin1(json::rawValue(e));
        if (json::fromRawValue<E>(raw) != e)
            failures.append(raw);
    }
    return failures;
}

// Tells whether the text is accepted, not which case it became; roundTripAll() covers that part.
template <class E>
bool parses(const QString& raw)
{
    return json::fromRawValue<E>(raw).has_value();
}

// The ends of the qint64 range, which the width sums and the double conversion have to clamp to.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name. Tests that go through userDefaults() create a TestServices first, whose
// defaults object is the store those calls read. It is a local in each of them, so records written
// by one test are not meant for the next.
class TestEnums : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rawValuesInCaseOrder_data();
    void rawValuesInCaseOrder();
    void rawValuesAreCaseSensitive_data();
    void rawValuesAreCaseSensitive();
    void liveActivityMetaInfo();
    void nookWidgetMetaInfo();
    void gridWidthFollowsTheStore();
    void fixedGridWidths();
    void totalWidth();
    void totalWidthSaturates();
    void wallpaperLookup_data();
    void wallpaperLookup();
    void wallpaperLookupWithoutVideos();
    void locateResourceStaysInItsFolder();
    void pointDoubleValue_data();
    void pointDoubleValue();
    void calendarErrorDescription();
};

// The helpers are templates and need the enum type at compile time, so both result lists are
// computed here while the table is built. The rows then carry plain string lists and one test body
// serves enums of different types.
void TestEnums::rawValuesInCaseOrder_data()
{
    QTest::addColumn<QStringList>("actual");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("roundTripFailures");

    QTest::newRow("LiveActivity") << rawValues<LiveActivity>()
                                  << QStringList{"media", "tray", "calendar", "updateAvailable", "bluetoothDevice",
                                                 "batteryVisualizer", "timerExpired"}
                                  << roundTripAll<LiveActivity>();
    QTest::newRow("NookWidget") << rawValues<NookWidget>()
                                << QStringList{"calendar", "media", "shortcuts", "mirror", "notes", "quickApps",
                                               "todoList", "timer"}
                                << roundTripAll<NookWidget>();
    QTest::newRow("MediaSource") << rawValues<MediaSource>()
                                 << QStringList{"com.apple.Music", "com.spotify.client", "systemWide"}
                                 << roundTripAll<MediaSource>();
    // These raw values hold capitals and a hyphen, so they cannot be derived from C++ case names
    // and have to be spelled out wherever they are stored or compared.
    QTest::newRow("GIFScalingQuality") << rawValues<GIFScalingQuality>()
                                       << QStringList{"Pixel-perfect", "Interpolated"}
                                       << roundTripAll<GIFScalingQuality>();
    QTest::newRow("MediaLiveActivityEffectEnum")
        << rawValues<MediaLiveActivityEffectEnum>()
        << QStringList{"audioSpectrograph", "waves", "vibratingCircle", "gif"}
        << roundTripAll<MediaLiveActivityEffectEnum>();
    QTest::newRow("PredefinedGIF") << rawValues<PredefinedGIF>()
                                   << QStringList{"builtinOne", "builtinTwo", "builtinThree", "builtinFour"}
                                   << roundTripAll<PredefinedGIF>();
    QTest::newRow("SlabVideoBackdrop") << rawValues<SlabVideoBackdrop>()
                                       << QStringList{"none", "clouds", "aurora", "petals", "sea"}
                                       << roundTripAll<SlabVideoBackdrop>();
    QTest::newRow("FullscreenOption") << rawValues<FullscreenOption>()
                                      << QStringList{"allMonitors", "notchedScreens", "never"}
                                      << roundTripAll<FullscreenOption>();
}

// QCOMPARE leaves the function on failure, so a wrong list or order is reported before any
// round-trip failure.
void TestEnums::rawValuesInCaseOrder()
{
    QFETCH(QStringList, actual);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, roundTripFailures);
    QCOMPARE(actual, expected);
    QCOMPARE(roundTripFailures, QStringList());
}

// Parsing takes the exact raw value: no case folding, no trimming and no short forms. The first
// row is the one that must succeed; without it, a parser that rejects everything would pass the
// whole table.
void TestEnums::rawValuesAreCaseSensitive_data()
{
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("expected");
    QTest::newRow("quickApps") << parses<NookWidget>("quickApps") << true;
    QTest::newRow("QuickApps") << parses<NookWidget>("QuickApps") << false;
    QTest::newRow("Media (LiveActivity)") << parses<LiveActivity>("Media") << false;
    // The accepted text is the full raw value "com.spotify.client"; a part of it is not enough.
    QTest::newRow("spotify is not a raw value") << parses<MediaSource>("spotify") << false;
    QTest::newRow("com.Spotify.client") << parses<MediaSource>("com.Spotify.client") << false;
    QTest::newRow("pixel-perfect") << parses<GIFScalingQuality>("pixel-perfect") << false;
    QTest::newRow("Sea") << parses<SlabVideoBackdrop>("Sea") << false;
    QTest::newRow("NEVER") << parses<FullscreenOption>("NEVER") << false;
    QTest::newRow("empty text") << parses<NookWidget>("") << false;
    QTest::newRow("trailing space") << parses<NookWidget>("media ") << false;
}

void TestEnums::rawValuesAreCaseSensitive()
{
    QFETCH(bool, parsed);
    QFETCH(bool, expected);
    QCOMPARE(parsed, expected);
}

// Reads the two lists by position while walking the cases, so a new case needs an entry at the
// same place in both titles and expectedSymbols. For example, i = 3 pairs updateAvailable with
// "New Update" and "arrow.down.circle".
void TestEnums::liveActivityMetaInfo()
{
    const QStringList titles{"Media", "Files Tray", "Calendar", "New Update", "Bluetooth", "Battery", "Timer Ended"};
    const std::array<const char*, 7> expectedSymbols{"music.note",       "tray.fill", "calendar.badge.clock.rtl",
                                                     "arrow.down.circle", "airpods",   "bolt.fill",
                                                     "timer"};
    int i = 0;
    for (LiveActivity kind : json::allCases<LiveActivity>()) {
        const MetaInfo info = metaInfo(kind);
        QCOMPARE(info.id, QString::fromLatin1(json::rawValue(kind)));
        QCOMPARE(info.title, titles[i]);
        QCOMPARE(info.symbol, QString::fromLatin1(expectedSymbols[i]));
        // Live activities take no cells in the grid, so the subtitle and the width are absent
        // rather than empty text or 0.
        QCOMPARE(info.subtitle, std::nullopt);
        QVERIFY(info.isAvailable);
        QCOMPARE(info.gridWidth, std::nullopt);
        ++i;
    }
}

void TestEnums::nookWidgetMetaInfo()
{
    // Must exist before userDefaults() is used below. No record is written in this test, so the
    // widths come from the defaults.
    TestServices services;
    struct Row {
        NookWidget kind;
        const char* title;
        const char* symbol;
        qint64 width; // with every record at its default
        bool available;
    };
    // The quickApps row expects 3 although its record's default width is 4: that widget's width
    // does not come from its record, as fixedGridWidths() shows. It is also the one row that is
    // not available.
    const Row rows[] = {
        {NookWidget::calendar, "Calendar", "calendar", 5, true},
        {NookWidget::media, "Media Player", "music.note", 5, true},
        {NookWidget::shortcuts, "Shortcuts", "sparkles", 4, true},
        {NookWidget::mirror, "Mirror", "web.camera.fill", 3, true},
        {NookWidget::notes, "Notes", "note.text", 5, true},
        {NookWidget::quickApps, "Quick Apps", "circle.grid.2x2.fill", 3, false},
        {NookWidget::todoList, "To-dos", "checklist", 4, true},
        {NookWidget::timer, "Timer", "timer", 4, true},
    };
    for (const Row& row : rows) {
        const MetaInfo info = metaInfo(row.kind, userDefaults());
        QCOMPARE(info.title, QString::fromUtf8(row.title));
        QCOMPARE(info.symbol, QString::fromLatin1(row.symbol));
        QCOMPARE(info.gridWidth, std::optional<qint64>(row.width));
        // The subtitle is built from the same width as gridWidth, so 5 gives "5 cells" and the two
        // cannot drift apart unnoticed.
        QCOMPARE(info.subtitle, std::optional<QString>(QString::number(row.width) + " cells"));
        QCOMPARE(info.isAvailable, row.available);
    }
}

// Writes a record, reads the width through the free functions, then writes again. The second read
// would fail if the width or the subtitle were remembered from the first.
void TestEnums::gridWidthFollowsTheStore()
{
    TestServices services;
    CalendarWidgetSettings calendar;
    // 5 is also the calendar's default, so this first write alone could not prove that the store
    // is read. The later change to 6 does.
    calendar.size.width.value = 5;
    QVERIFY(calendarWidgetSettingsKey().write(calendar, userDefaults()));
    QCOMPARE(gridWidth(NookWidget::calendar, userDefaults()), std::optional<qint64>(5));
    QCOMPARE(subtitle(NookWidget::calendar, userDefaults()), std::optional<QString>("5 cells"));

    calendar.size.width.value = 6;
    QVERIFY(calendarWidgetSettingsKey().write(calendar, userDefaults()));
    QCOMPARE(gridWidth(NookWidget::calendar, userDefaults()), std::optional<qint64>(6));
    QCOMPARE(subtitle(NookWidget::calendar, userDefaults()), std::optional<QString>("6 cells"));

    TimerWidgetSettings timer;
    timer.size.width.value = 1;
    QVERIFY(timerWidgetSettingsKey().write(timer, userDefaults()));
    QCOMPARE(subtitle(NookWidget::timer, userDefaults()), std::optional<QString>("1 cells")); // the same plural text

    // An undecodable stored record reads as the default width.
    services.defaults->setObject(QStringLiteral("notesWidgetSettings"), QStringLiteral("{\"size\":3}"));
    // The stored text is valid JSON, but "size" is a number where a size record belongs. The read
    // falls back to the default 5 by 2 instead of failing or giving 0.
    QCOMPARE(gridWidth(NookWidget::notes, userDefaults()), std::optional<qint64>(5));
    QCOMPARE(currentSettings(NookWidget::notes, userDefaults()).size(), NookGrid::Size::cells(5, 2));
    // The key name is what existing records are stored under, so changing it would leave them
    // unread.
    QCOMPARE(settingsKeyName(NookWidget::todoList), QStringLiteral("todoListWidgetSettings"));
}

// Three widgets report a width that ignores their record: quickApps 3, media 5 and mirror 3. Each
// record is stored with a different width (4, 9 and 8), so a result taken from the store would
// show.
void TestEnums::fixedGridWidths()
{
    TestServices services;
    QuickAppsWidgetSettings quickApps; // the record's default width is 4
    // Guards the test itself: were the default 3, the check for a fixed width of 3 would prove
    // nothing.
    QCOMPARE(quickApps.size.width.value, 4);
    QVERIFY(quickAppsWidgetSettingsKey().write(quickApps, userDefaults()));
    MediaWidgetSettings media;
    media.size.width.value = 9;
    QVERIFY(mediaWidgetSettingsKey().write(media, userDefaults()));
    MirrorWidgetSettings mirror;
    mirror.size.width.value = 8;
    QVERIFY(mirrorWidgetSettingsKey().write(mirror, userDefaults()));

    QCOMPARE(gridWidth(NookWidget::quickApps, userDefaults()), std::optional<qint64>(3));
    QCOMPARE(subtitle(NookWidget::quickApps, userDefaults()), std::optional<QString>("3 cells"));
    // Availability takes no store argument, so no setting can switch this widget on.
    QVERIFY(!isAvailable(NookWidget::quickApps));
    QCOMPARE(gridWidth(NookWidget::media, userDefaults()), std::optional<qint64>(5));
    QCOMPARE(gridWidth(NookWidget::mirror, userDefaults()), std::optional<qint64>(3));
    // ...while the record reads back what the store holds.
    QCOMPARE(currentSettings(NookWidget::media, userDefaults()).size().width.value, 9);
}

// Sums the widths of the listed widgets from the records held in NookWidgetSizes. The rules differ
// from gridWidth(): media and quickApps count what their records hold, while the mirror still
// counts 3.
void TestEnums::totalWidth()
{
    NookWidgetSizes sizes;
    QCOMPARE(sizes.totalWidth({}), 0);
    sizes.media.size.width.value = 5;
    sizes.mirror.size.width.value = 11; // the mirror counts 3 whatever it holds
    // 5 for media plus the fixed 3 for the mirror, not 5 + 11.
    QCOMPARE(sizes.totalWidth({NookWidget::media, NookWidget::mirror}), 8);
    sizes.media.size.width.value = 2;     // media and quickApps come from their records
    sizes.quickApps.size.width.value = 6;
    // 2 + 6. With the fixed widths that gridWidth() gives, this would be 5 + 3, which is 8 too;
    // the first sum after a store read below tells the two apart for media.
    QCOMPARE(sizes.totalWidth({NookWidget::media, NookWidget::quickApps}), 8);
    // A repeated widget is counted again, 5 + 5; the list is not treated as a set.
    QCOMPARE(sizes.totalWidth({NookWidget::notes, NookWidget::notes}), 10); // listed twice
    QCOMPARE(sizes.totalWidth({NookWidget::calendar, NookWidget::shortcuts, NookWidget::todoList, NookWidget::timer}),
             5 + 4 + 4 + 4);

    // From here on the sizes come from the store. current() takes media's stored 7, so the total
    // with the mirror is 7 + 3 = 10, where gridWidth()'s fixed 5 would have made 8.
    TestServices services;
    MediaWidgetSettings media;
    media.size.width.value = 7;
    QVERIFY(mediaWidgetSettingsKey().write(media, userDefaults()));
    QCOMPARE(NookWidgetSizes::current(userDefaults()).media.size.width.value, 7);
    QCOMPARE(NookWidgetSizes::current(userDefaults()).totalWidth({NookWidget::media, NookWidget::mirror}), 10);
}

// Signed overflow is undefined behaviour in C++, so the sum has to stop at the limit instead of
// wrapping. Here kMax - 1 plus kMax gives kMax.
void TestEnums::totalWidthSaturates()
{
    NookWidgetSizes sizes;
    sizes.notes.size.width.value = kMax - 1;
    sizes.timer.size.width.value = kMax;
    QCOMPARE(sizes.totalWidth({NookWidget::notes, NookWidget::timer}), kMax);
    // A negative stored width adds nothing.
    sizes.notes.size.width.value = kMin + 1;
    // Both widths are negative now and each counts as 0. If they were added as they stand, the
    // total would be clamped to kMin.
    sizes.timer.size.width.value = -5;
    QCOMPARE(sizes.totalWidth({NookWidget::notes, NookWidget::timer}), 0);
    // Numbers of opposite sign cannot overflow, so the exact result is kept: (2^63 - 1) + (-2^63)
    // = -1.
    QCOMPARE(saturatingAdd(kMax, kMin), -1);
}

// Each row lists the files to create and the one that must be picked. When HDR is preferred, _hdr
// goes before the plain name and the plain name before _sdr. When SDR is preferred, the plain name
// and _sdr both go before _hdr.
void TestEnums::wallpaperLookup_data()
{
    QTest::addColumn<QStringList>("files"); // present in the folder, without ".mov"
    QTest::addColumn<int>("backdrop");
    QTest::addColumn<bool>("preferHDR");
    QTest::addColumn<QString>("expectedFile"); // empty: no asset
    QTest::addColumn<bool>("expectedHDR");

    // The backdrop column is an int, so the enum is cast here and cast back in wallpaperLookup().
    const int sea = int(SlabVideoBackdrop::sea);
    // Files named after "none" exist here, so the empty result comes from the case itself and not
    // from an empty folder.
    QTest::newRow("none, HDR") << QStringList{"none", "none_hdr"} << int(SlabVideoBackdrop::none) << true << ""
                               << false;
    QTest::newRow("none, SDR") << QStringList{"none"} << int(SlabVideoBackdrop::none) << false << "" << false;
    QTest::newRow("only _sdr, HDR preferred") << QStringList{"sea_sdr"} << sea << true << "sea_sdr" << false;
    QTest::newRow("only _sdr, SDR preferred") << QStringList{"sea_sdr"} << sea << false << "sea_sdr" << false;
    QTest::newRow("plain and _hdr, HDR preferred") << QStringList{"sea", "sea_hdr"} << sea << true << "sea_hdr"
                                                   << true;
    QTest::newRow("plain and _hdr, SDR preferred") << QStringList{"sea", "sea_hdr"} << sea << false << "sea"
                                                   << false;
    // isHDR describes the file that was found, not the preference: asking for SDR still reports
    // true when sea_hdr is all there is.
    QTest::newRow("only _hdr, SDR preferred: last resort") << QStringList{"sea_hdr"} << sea << false << "sea_hdr"
                                                           << true;
    QTest::newRow("plain and _sdr, HDR preferred: plain first") << QStringList{"sea", "sea_sdr"} << sea << true
                                                                << "sea" << false;
    QTest::newRow("_sdr and _hdr, SDR preferred: _sdr first") << QStringList{"sea_sdr", "sea_hdr"} << sea << false
                                                              << "sea_sdr" << false;
    QTest::newRow("another backdrop's videos") << QStringList{"clouds", "clouds_hdr"} << sea << true << "" << false;
    // The list is empty, but wallpaperLookup() adds sea.MOV for every row, and that file must not
    // match.
    QTest::newRow("extension is case-sensitive") << QStringList{} << sea << true << "" << false;
}

// Creates empty files, since the lookup is judged by names alone, and gives each row a folder of
// its own so that no row sees another's files.
void TestEnums::wallpaperLookup()
{
    QFETCH(QStringList, files);
    QFETCH(int, backdrop);
    QFETCH(bool, preferHDR);
    QFETCH(QString, expectedFile);
    QFETCH(bool, expectedHDR);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : files) {
        QFile f(dir.filePath(name + ".mov"));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Counts on a file system that tells sea.MOV from sea.mov.
    QFile upper(dir.filePath("sea.MOV")); // never a candidate
    QVERIFY(upper.open(QIODevice::WriteOnly));

    const auto found = asset(SlabVideoBackdrop(backdrop), preferHDR, dir.path());
    // An empty expectedFile stands for "no asset", in which case the URL and HDR checks below are
    // skipped.
    QCOMPARE(found.has_value(), !expectedFile.isEmpty());
    if (found) {
        QCOMPARE(found->url, QUrl::fromLocalFile(dir.filePath(expectedFile + ".mov")));
        QCOMPARE(found->isHDR, expectedHDR);
    }
}

void TestEnums::wallpaperLookupWithoutVideos()
{
    // Without the program's resources linked in, every lookup in the default folder yields none.
    for (SlabVideoBackdrop b : json::allCases<SlabVideoBackdrop>()) {
        QVERIFY(!asset(b, true));
        QVERIFY(!asset(b, false));
    }
    // A folder that does not exist gives an empty result, the same as a folder without a matching
    // file.
    QVERIFY(!asset(SlabVideoBackdrop::sea, true, QStringLiteral("/nonexistent/folder")));
}

// The layout is secret.mov at the top and inner/clip.mov below it. The refused names "../secret"
// and "inner/clip" both lead to files that exist, so they are refused for the path inside the name
// and not because nothing is there.
void TestEnums::locateResourceStaysInItsFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("inner"));
    QFile outside(dir.filePath("secret.mov"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    QFile inside(dir.filePath("inner/clip.mov"));
    QVERIFY(inside.open(QIODevice::WriteOnly));
    const QString folder = dir.filePath("inner");

    QCOMPARE(locateResource(folder, "clip", "mov"), std::optional<QUrl>(QUrl::fromLocalFile(inside.fileName())));
    QVERIFY(!locateResource(folder, "../secret", "mov"));
    QVERIFY(!locateResource(folder, "..", "mov"));
    // A name with a folder in it is refused even when it stays below the given folder.
    QVERIFY(!locateResource(dir.path(), "inner/clip", "mov"));
    QVERIFY(!locateResource(dir.path(), "inner", "")); // a folder is not a resource
    QVERIFY(!locateResource(folder, "", "mov"));
}

// Conversion drops the fraction towards zero, so -0.5 gives 0 where rounding down would give -1.
// Values beyond the qint64 range stop at the nearer end.
void TestEnums::pointDoubleValue_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<qint64>("stored");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("4.9 truncates to 4") << 4.9 << qint64(4);
    QTest::newRow("-0.5 truncates to 0") << -0.5 << qint64(0);
    QTest::newRow("-4.9 truncates to -4") << -4.9 << qint64(-4);
    QTest::newRow("11") << 11.0 << qint64(11);
    // Casting NaN or an out-of-range double to an integer is undefined in C++, so these rows need
    // handling before the cast.
    QTest::newRow("NaN gives 0") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    QTest::newRow("+inf saturates") << inf << kMax;
    QTest::newRow("-inf saturates") << -inf << kMin;
    QTest::newRow("1e300 saturates") << 1e300 << kMax;
    QTest::newRow("-1e300 saturates") << -1e300 << kMin;
    // 2^63 is one more than kMax. A double cannot hold kMax exactly and rounds it up to 2^63, so a
    // test for "greater than double(kMax)" would let this value through to the cast.
    QTest::newRow("2^63 saturates") << 9223372036854775808.0 << kMax;
    // Unlike the upper end, -2^63 is exact as a double and lies within the range.
    QTest::newRow("-2^63 is the smallest Int") << -9223372036854775808.0 << kMin;
}

// Starts at 7, a value no row expects, so a setter that did nothing would fail everywhere,
// including the rows that expect 0.
void TestEnums::pointDoubleValue()
{
    QFETCH(double, written);
    QFETCH(qint64, stored);
    NookGrid::Point p{7};
    QCOMPARE(p.doubleValue(), 7.0);
    p.setDoubleValue(written);
    QCOMPARE(p.value, stored);
}

// An error without a known status keeps that fact as an empty optional and still has a
// description.
void TestEnums::calendarErrorDescription()
{
    const auto denied = CalendarManagerError::eventAuthorizationStatus(std::nullopt);
    QCOMPARE(denied.kind, CalendarManagerError::Case::eventAuthorizationStatus);
    QVERIFY(!denied.authorizationStatus);
    // The prefix ends before the apostrophe, so the test does not depend on which apostrophe
    // character is used.
    QVERIFY(denied.description().startsWith(QStringLiteral("The operation couldn")));
    QVERIFY(CalendarManagerError::invalidEvent() != CalendarManagerError::unableToAccessCalendar());
    QCOMPARE(CalendarManagerError::mapFromError("disk gone").wrappedError, QStringLiteral("disk gone"));
}

// TestEnums declares Q_OBJECT in a .cpp file, so the moc output has to be included after the
// class.
TARVIK_TEST_GUILESS_MAIN(TestEnums)
#include "test_enums.moc"

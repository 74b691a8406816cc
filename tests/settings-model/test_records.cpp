// The settings records: stored texts, strict
// decoding, AppearanceMode's one-key form, the member-by-member gesture record and the
// computed values.
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"
#include "settings-model/widget_settings.h"
#include "test_services.h"

#include <QTest>

#include <cmath>
#include <limits>
#include "non_finite.h"

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// The fallback is not valid JSON, so a record that cannot be encoded shows up as a readable
// mismatch in the comparison.
template <class T>
QByteArray text(const T& record)
{
    return json::encodeText(record).value_or(QByteArray("<not encodable>"));
}

// Decodes `input` as the record named `kind` and writes it back: the canonical text of
// what was read, or "<fails>" when the text does not decode.
QByteArray roundTrip(const QString& kind, const QByteArray& input)
{
    // The argument is used only for its type: each call below passes a default record to choose T,
    // and the value itself is not read.
    auto as = [&](auto tag) -> QByteArray {
        using T = decltype(tag);
        auto decoded = json::decodeText<T>(input);
        // Writing the record back shows what the decoder kept. Unknown members, repeats and number
        // spellings such as 2.0 are gone from the canonical text.
        return decoded ? text(*decoded) : QByteArray("<fails>");
    };
    if (kind == "general") return as(GeneralSettings{});
    if (kind == "nook") return as(NookSettings{});
    if (kind == "tray") return as(TraySettings{});
    if (kind == "gesture") return as(GestureControlSettings{});
    if (kind == "liveActivities") return as(LiveActivitiesSettings{});
    if (kind == "mediaLA") return as(MediaLiveActivitySettings{});
    if (kind == "calendarLA") return as(CalendarLiveActivitySettings{});
    if (kind == "battery") return as(BatteryLiveActivitySettings{});
    if (kind == "calendarWidget") return as(CalendarWidgetSettings{});
    if (kind == "notes") return as(NotesWidgetSettings{});
    if (kind == "shortcuts") return as(ShortcutsWidgetSettings{});
    if (kind == "todo") return as(TodoListWidgetSettings{});
    // A mistyped kind stops the run. Returning "<fails>" instead would let a row that expects
    // failure pass without decoding anything.
    qFatal("unknown record kind %s", qPrintable(kind));
    return {};
}

// The two overloads carry an optional number through a test data column. An invalid QVariant
// stands for no value, so a stored 0.0 stays distinct from nothing.
QVariant opt(std::optional<double> v)
{
    return v ? QVariant(*v) : QVariant();
}
std::optional<double> opt(const QVariant& v)
{
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

using tarvik::testing::kNaN;
using tarvik::testing::kInf;

} // namespace

// The class has no data members, so the tests share no record. The two that read or write the
// settings store each create their own TestServices first.
class TestRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultTexts_data();
    void defaultTexts();
    void strictDecoding_data();
    void strictDecoding();
    void nonDefaultValuesRoundTrip();
    void nonFiniteNumbersAreNotEncodable();
    void appearanceModeDecoding_data();
    void appearanceModeDecoding();
    void appearanceModeEncodingAndEquality();
    void recordEquality();
    void batteryThreshold();
    void effectiveContentPadding_data();
    void effectiveContentPadding();
    void settingContentPadding_data();
    void settingContentPadding();
    void currentContentPadding();
    void widgetSumsReadTheStore();
    void widgetSumsSaturate();
    void anyWidgetPrefsSize();
};

// The texts are compared byte for byte: no white space, members sorted by character code, and each
// grid length wrapped as {"value":n}. The literals are the stored format, so a renamed member or
// changed default must show up here.
void TestRecords::defaultTexts_data()
{
    QTest::addColumn<QByteArray>("actual");
    QTest::addColumn<QByteArray>("expected");

    // The documented stored form of the default record.
    QTest::newRow("NookSettings") << text(NookSettings{})
                                  << QByteArray(R"({"enabled":true,"enabledWidgets":["media","shortcuts","mirror"],)"
                                                R"("showDividers":true,"size":{"height":{"value":2},"width":{"value":11}},)"
                                                R"("wallpaper":"clouds","wallpaperBlur":4,"widgetsPadding":12})");
    // No optional padding member while they hold no value.
    QTest::newRow("GeneralSettings")
        << text(GeneralSettings{})
        << QByteArray(R"({"alwaysOpenNotchOnHover":false,"demoMode":false,"disableHaptics":false,)"
                      R"("enableOnNonNotchScreens":true,"handleSize":[184,8],"lockQZWhenTyping":false,)"
                      R"("notchHeightFineTune":0,"notchWidthFineTune":0,"preferRoundButtons":true,)"
                      R"("preferredMediaSource":"systemWide","preventUnhoverCloseWhenTyping":true,)"
                      R"("showInFullscreen":"notchedScreens","transluscent":true,"transparentHandle":false})");
    QTest::newRow("TraySettings") << text(TraySettings{})
                                  << QByteArray(R"({"size":{"height":{"value":2},"width":{"value":11}}})");
    QTest::newRow("DropAreaSettings") << text(DropAreaSettings{})
                                      << QByteArray(R"({"size":{"height":{"value":2},"width":{"value":11}}})");
    QTest::newRow("GestureControlSettings")
        << text(GestureControlSettings{})
        << QByteArray(R"({"allowGestures":true,"controlMedia":true,"controlOpenState":true,"invertMediaGestures":false})");
    // Sorting is by character code, which puts capitals before small letters; that is why the
    // member starting with "HUD" comes first. The set of enabled kinds is written as a sorted
    // list, and an empty set as [].
    QTest::newRow("LiveActivitiesSettings")
        << text(LiveActivitiesSettings{})
        << QByteArray(R"({"HUDReplacementShouldShowInAllScreens":false,"disableColorsOnAudioHUDReplacement":false,)"
                      R"("enableHUDReplacement":false,"enableQuickPeek":true,"enabled":true,)"
                      R"("enabledLiveActivities":["media","tray","updateAvailable"],"hiddenInNonNotchedScreens":false,)"
                      R"("inactivityTimeoutInSecs":10,"interactive":true,"liveActivitiesHiddenInFullscreen":[],)"
                      R"("quickPeekEvent":false,"unhideAutomatically":true})");
    // The scaling quality is stored as its display text "Pixel-perfect", not as the name of the
    // enum case. customGifURL has no value by default and is left out.
    QTest::newRow("MediaLiveActivitySettings")
        << text(MediaLiveActivitySettings{})
        << QByteArray(R"({"albumCornerRadius":5,"effect":"audioSpectrograph","gifHorizontalOffset":0,"gifScale":1,)"
                      R"("gifScalingQuality":"Pixel-perfect","gifVerticalOffset":0,"isAutomaticallyColored":true,)"
                      R"("selectedGIF":"builtinFour"})");
    // The mode is written as an object with a single key that names the case; the constant case
    // has nothing to add, so its value is {}.
    QTest::newRow("CalendarLiveActivitySettings")
        << text(CalendarLiveActivitySettings{})
        << QByteArray(R"({"appearanceMode":{"constant":{}},"onlyEventsWithMeetings":false,"preEventWindow":15,)"
                      R"("showEventTimeLapsed":false})");
    QTest::newRow("BatteryLiveActivitySettings")
        << text(BatteryLiveActivitySettings{})
        << QByteArray(R"({"lowBatteryThreshold":20,"showLowBatteryWarning":true,"showWhenFullyCharged":true,)"
                      R"("showWhenPluggedIn":true,"showWhenUnplugged":true})");
    // Six members: the two optional ones appear only once they hold a value.
    QTest::newRow("CalendarWidgetSettings")
        << text(CalendarWidgetSettings{})
        << QByteArray(R"({"numberOfDaysAheadToDisplay":7,"numberOfDaysBehindToDisplay":7,"shouldShowAllDayEvents":false,)"
                      R"("shouldShowMultiDayEvents":false,"shouldShowTodayPastEvents":false,)"
                      R"("size":{"height":{"value":3},"width":{"value":5}}})");
    QTest::newRow("MediaWidgetSettings") << text(MediaWidgetSettings{})
                                         << QByteArray(R"({"size":{"height":{"value":2},"width":{"value":5}}})");
    QTest::newRow("MirrorWidgetSettings") << text(MirrorWidgetSettings{})
                                          << QByteArray(R"({"size":{"height":{"value":2},"width":{"value":3}}})");
    QTest::newRow("NotesWidgetSettings")
        << text(NotesWidgetSettings{})
        << QByteArray(R"({"codeMode":false,"defaultCodeModeLanguage":"markdown","fadeScrollEdges":true,)"
                      R"("showScrollIndicator":false,"size":{"height":{"value":2},"width":{"value":5}}})");
    QTest::newRow("QuickAppsWidgetSettings") << text(QuickAppsWidgetSettings{})
                                             << QByteArray(R"({"size":{"height":{"value":2},"width":{"value":4}}})");
    // The width of 4 here, like the 3 of the mirror record, comes back in the sums of
    // widgetSumsSaturate.
    QTest::newRow("ShortcutsWidgetSettings")
        << text(ShortcutsWidgetSettings{})
        << QByteArray(R"({"shortcutButtonWidth":{"value":4},"shortcutsToDisplay":[],)"
                      R"("size":{"height":{"value":2},"width":{"value":4}}})");
    QTest::newRow("TimerWidgetSettings")
        << text(TimerWidgetSettings{})
        << QByteArray(R"({"playSound":true,"showSeconds":true,"size":{"height":{"value":3},"width":{"value":4}}})");
    QTest::newRow("TodoListWidgetSettings")
        << text(TodoListWidgetSettings{})
        << QByteArray(R"({"autoArchiveCompletedAfterDays":7,"showCompleted":true,)"
                      R"("size":{"height":{"value":2},"width":{"value":4}}})");
    // A size of 5 by 3 cells.
    QTest::newRow("NookGrid::Size 5x3") << text(NookGrid::Size::cells(5, 3))
                                        << QByteArray(R"({"height":{"value":3},"width":{"value":5}})");
}

// The decoder refuses most records that lack a member, so a text saved under an old member name
// would no longer read. A mismatch here is therefore a change of format, not only of spelling.
void TestRecords::defaultTexts()
{
    QFETCH(QByteArray, actual);
    QFETCH(QByteArray, expected);
    QCOMPARE(actual, expected);
}

// Each row gives a text and the canonical form expected after decoding. The rows that expect
// "<fails>" start from a text that is valid apart from one change, so the cause of the failure is
// known.
void TestRecords::strictDecoding_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // canonical text read back, or "<fails>"

    const QByteArray fails("<fails>");
    const QByteArray nook = text(NookSettings{});
    // Returns the default nook text with one member's value replaced, or with the member removed
    // when value is null. The replacement goes in as raw text, so it may be invalid for the member
    // or carry further members with it.
    auto nookWith = [](const char* member, const char* value) {
        QByteArray t = R"({"enabled":true,"enabledWidgets":["media","shortcuts","mirror"],"showDividers":true,)"
                       R"("size":{"height":{"value":2},"width":{"value":11}},"wallpaper":"clouds",)"
                       R"("wallpaperBlur":4,"widgetsPadding":12})";
        // The closing quote and the colon belong to the search key, so "enabled" does not match
        // the start of "enabledWidgets".
        const QByteArray key = QByteArray("\"") + member + "\":";
        const qsizetype at = t.indexOf(key);
        if (at < 0) { // a row naming a member the text does not have tests nothing
            // The lambda returns a value, so QVERIFY cannot be used in it; qFail records the
            // failure directly, and an empty text is returned.
            QTest::qFail(qPrintable(QStringLiteral("no member %1 in the text").arg(QLatin1String(member))),
                         __FILE__, __LINE__);
            return QByteArray();
        }
        qsizetype end = at + key.size();
        // Counts open brackets so that commas inside a nested value are passed over. For "size"
        // the depth goes 1, 2, 1, 2, 1, 0, and the scan ends at the comma before "wallpaper".
        // Brackets inside strings are not told apart, which is enough for this text because its
        // strings contain none.
        int depth = 0;
        for (; end < t.size(); ++end) { // the end of the member's value
            const char c = t[end];
            if (c == '{' || c == '[') ++depth;
            else if (c == '}' || c == ']') { if (depth == 0) break; --depth; }
            else if (c == ',' && depth == 0) break;
        }
        if (value)
            return t.left(at + key.size()) + value + t.mid(end);
        // Remove the member and its separating comma.
        if (t[end] == ',') return t.left(at) + t.mid(end + 1);
        // The last member has no comma after it, so the one before it is removed instead. For
        // "widgetsPadding" the scan stops at the closing brace at depth 0, and at - 1 is the comma
        // after the blur value.
        return t.left(at - 1) + t.mid(end);
    };

    QTest::newRow("nook: the default text") << "nook" << nook << nook;
    QTest::newRow("nook: missing required member") << "nook" << nookWith("enabled", nullptr) << fails;
    QTest::newRow("nook: wrong type") << "nook" << nookWith("showDividers", "\"true\"") << fails;
    // Numbers are not converted to booleans: 1 is refused even though it could be read as true.
    QTest::newRow("nook: Bool as number") << "nook" << nookWith("enabled", "1") << fails;
    QTest::newRow("nook: null member") << "nook" << nookWith("enabled", "null") << fails;
    // Raw values are matched with their case, so "Clouds" is not "clouds". A single enum value
    // that is unknown fails the whole record, unlike an unknown entry in a list.
    QTest::newRow("nook: unknown raw value") << "nook" << nookWith("wallpaper", "\"Clouds\"") << fails;
    // A list of raw values costs only its bad members: a kind from a newer version, a
    // member that is no raw value at all, a repeat. Not being a list still fails.
    QTest::newRow("nook: unknown widget kind dropped")
        << "nook" << nookWith("enabledWidgets", R"(["media","QuickApps",7,null])")
        << nookWith("enabledWidgets", R"(["media"])");
    QTest::newRow("nook: widgets not a list") << "nook" << nookWith("enabledWidgets", R"("media")") << fails;
    // Each length must be an object with a "value" member; a bare number is not accepted as a
    // short form.
    QTest::newRow("nook: size as plain numbers") << "nook" << nookWith("size", R"({"height":2,"width":11})") << fails;
    // Grid lengths are whole numbers, and a fraction fails instead of being rounded.
    QTest::newRow("nook: point 5.5") << "nook" << nookWith("size", R"({"height":{"value":2},"width":{"value":5.5}})")
                                     << fails;
    QTest::newRow("nook: point as text") << "nook"
                                         << nookWith("size", R"({"height":{"value":2},"width":{"value":"5"}})")
                                         << fails;
    QTest::newRow("nook: point without value") << "nook" << nookWith("size", R"({"height":{"value":2},"width":{}})")
                                               << fails;
    // 1e300 has no fraction either, but doubles hold every whole number exactly only up to 2^53,
    // so it is refused as an integer.
    QTest::newRow("nook: point beyond 2^53") << "nook"
                                             << nookWith("size", R"({"height":{"value":2},"width":{"value":1e300}})")
                                             << fails;
    // JSON does not separate integers from doubles. 2.0 has no fractional part, is read as 2 and
    // is written back as 2, which gives the default text again.
    QTest::newRow("nook: an integral double is an Int")
        << "nook" << nookWith("size", R"({"height":{"value":2.0},"width":{"value":11}})") << nook;
    // The replacement text closes the value of "enabled" and adds a second member behind it. That
    // member is skipped on reading and is missing from the text written back.
    QTest::newRow("nook: unknown member ignored") << "nook" << nookWith("enabled", R"(true,"futureThing":[1,2])")
                                                  << nook;
    // The position of the first mention counts: "mirror" stays in front and its repeat at the end
    // is dropped.
    QTest::newRow("nook: widget listed twice, the first kept")
        << "nook" << nookWith("enabledWidgets", R"(["mirror","todoList","mirror"])")
        << nookWith("enabledWidgets", R"(["mirror","todoList"])");
    QTest::newRow("nook: not JSON") << "nook" << QByteArray(R"({"enabled":tru)") << fails;
    QTest::newRow("nook: empty text") << "nook" << QByteArray() << fails;
    // The whole input must be one JSON value, so a valid record followed by more text is refused.
    QTest::newRow("nook: trailing garbage") << "nook" << nook + " x" << fails;
    QTest::newRow("nook: two objects") << "nook" << nook + "," + nook << fails;
    QTest::newRow("nook: an array") << "nook" << QByteArray("[" + nook + "]") << fails;
    QTest::newRow("nook: a string") << "nook" << QByteArray(R"("nook")") << fails;

    const QByteArray general = text(GeneralSettings{});
    QByteArray noTransluscent = general;
    // The rows from here on edit an encoded default with replace(), which leaves the text alone
    // when nothing matches. A pattern must therefore follow the encoded text exactly. It takes the
    // comma along, so the rest stays valid JSON and only the missing member can cause the failure.
    noTransluscent.replace(R"("transluscent":true,)", "");
    QTest::newRow("general: without transluscent") << "general" << noTransluscent << fails;
    QByteArray noHaptics = general;
    noHaptics.replace(R"("disableHaptics":false,)", "");
    QTest::newRow("general: without disableHaptics") << "general" << noHaptics << fails;
    QByteArray withPaddings = general;
    // The new members are put in at their sorted places, since this text also serves as the
    // expected output.
    withPaddings.replace(R"("demoMode":false,)", R"("classicContentPadding":20,"contentPadding":30,"demoMode":false,)");
    withPaddings.replace(R"("handleSize")", R"("glassContentPadding":44.5,"handleSize")");
    QTest::newRow("general: optional paddings present") << "general" << withPaddings << withPaddings;
    QByteArray nullPadding = general;
    // For an optional member null means no value, and a member without a value is not written, so
    // the default text comes back. For a required member, as in the nook rows, null is a failure.
    nullPadding.replace(R"("demoMode":false,)", R"("contentPadding":null,"demoMode":false,)");
    QTest::newRow("general: null optional member reads as none") << "general" << nullPadding << general;
    QByteArray textPadding = general;
    // An optional member may be absent or null, but a value of the wrong type still fails the
    // record instead of being read as none.
    textPadding.replace(R"("demoMode":false,)", R"("contentPadding":"30","demoMode":false,)");
    QTest::newRow("general: optional member of the wrong type") << "general" << textPadding << fails;
    QByteArray shortHandle = general;
    // The size is a list of exactly the width and the height; one number is too few, and the
    // object form of the next row is not accepted either.
    shortHandle.replace("[184,8]", "[184]");
    QTest::newRow("general: handleSize with one number") << "general" << shortHandle << fails;
    QByteArray objectHandle = general;
    objectHandle.replace("[184,8]", R"({"width":184,"height":8})");
    QTest::newRow("general: handleSize as object") << "general" << objectHandle << fails;
    QByteArray spotify = general;
    // The stored value of a media source is its bundle identifier. The next row gives the case
    // name, which is not a stored value and fails.
    spotify.replace(R"("systemWide")", R"("com.spotify.client")");
    QTest::newRow("general: media source by bundle id") << "general" << spotify << spotify;
    QByteArray spotifyName = general;
    spotifyName.replace(R"("systemWide")", R"("spotify")");
    QTest::newRow("general: media source by case name") << "general" << spotifyName << fails;
    QByteArray fullscreen = general;
    fullscreen.replace(R"("notchedScreens")", R"("never")");
    QTest::newRow("general: fullscreen never") << "general" << fullscreen << fullscreen;

    const QByteArray gesture = text(GestureControlSettings{});
    // This record is read member by member: a missing or null member takes its default, where the
    // other records would fail on a required one. An empty object is therefore a complete input.
    QTest::newRow("gesture: empty object reads the defaults") << "gesture" << QByteArray("{}") << gesture;
    QTest::newRow("gesture: one member kept, the rest default")
        << "gesture" << QByteArray(R"({"controlMedia":false})")
        << QByteArray(R"({"allowGestures":true,"controlMedia":false,"controlOpenState":true,"invertMediaGestures":false})");
    QTest::newRow("gesture: null member takes its default")
        << "gesture" << QByteArray(R"({"invertMediaGestures":null,"allowGestures":false})")
        << QByteArray(R"({"allowGestures":false,"controlMedia":true,"controlOpenState":true,"invertMediaGestures":false})");
    // Leniency ends at absent and null. A member that is present with the wrong type fails the
    // whole record, including the members that could have been read.
    QTest::newRow("gesture: wrong type fails the whole record") << "gesture"
                                                                << QByteArray(R"({"controlMedia":"no"})") << fails;
    QTest::newRow("gesture: number for a Bool fails") << "gesture" << QByteArray(R"({"allowGestures":0})") << fails;
    QTest::newRow("gesture: not JSON") << "gesture" << QByteArray("allowGestures") << fails;
    QTest::newRow("gesture: not an object") << "gesture" << QByteArray("[]") << fails;

    const QByteArray la = text(LiveActivitiesSettings{});
    QByteArray noPeek = la;
    noPeek.replace(R"("quickPeekEvent":false,)", "");
    QTest::newRow("liveActivities: without quickPeekEvent") << "liveActivities" << noPeek << fails;
    QByteArray badKind = la;
    // "Tray" differs from "tray" only in case and is dropped as unknown, which leaves just
    // "media".
    badKind.replace(R"(["media","tray","updateAvailable"])", R"(["media","Tray"])");
    QByteArray mediaOnly = la;
    mediaOnly.replace(R"(["media","tray","updateAvailable"])", R"(["media"])");
    QTest::newRow("liveActivities: unknown kind in a set dropped") << "liveActivities" << badKind << mediaOnly;
    QByteArray unordered = la;
    // A set has no order of its own, so the encoder writes it sorted and without repeats. The
    // three entries come back as "media", "timerExpired", in contrast to the nook's widget list,
    // which keeps the order given.
    unordered.replace(R"(["media","tray","updateAvailable"])", R"(["timerExpired","media","media"])");
    QByteArray unorderedCanon = la;
    unorderedCanon.replace(R"(["media","tray","updateAvailable"])", R"(["media","timerExpired"])");
    QTest::newRow("liveActivities: a set in any order, duplicates merged") << "liveActivities" << unordered
                                                                          << unorderedCanon;

    const QByteArray media = text(MediaLiveActivitySettings{});
    QByteArray withUrl = media;
    // The address keeps its percent escape: "My%20Cat" must not be written back with a plain
    // space.
    withUrl.replace(R"("albumCornerRadius":5,)", R"("albumCornerRadius":5,"customGifURL":"file:///home/u/My%20Cat.gif",)");
    QTest::newRow("mediaLA: customGifURL kept") << "mediaLA" << withUrl << withUrl;
    QByteArray numberUrl = media;
    numberUrl.replace(R"("albumCornerRadius":5,)", R"("albumCornerRadius":5,"customGifURL":5,)");
    QTest::newRow("mediaLA: customGifURL of the wrong type") << "mediaLA" << numberUrl << fails;
    QByteArray badGif = media;
    badGif.replace(R"("builtinFour")", R"("builtinFive")");
    QTest::newRow("mediaLA: unknown predefined GIF") << "mediaLA" << badGif << fails;
    QByteArray interpolated = media;
    interpolated.replace(R"("Pixel-perfect")", R"("Interpolated")");
    QTest::newRow("mediaLA: scaling by display text") << "mediaLA" << interpolated << interpolated;
    QByteArray scalingCase = media;
    // The case name pixelPerfect is refused because only the display texts are stored values.
    scalingCase.replace(R"("Pixel-perfect")", R"("pixelPerfect")");
    QTest::newRow("mediaLA: scaling by case name") << "mediaLA" << scalingCase << fails;

    const QByteArray calendarLA = text(CalendarLiveActivitySettings{});
    QByteArray emptyMode = calendarLA;
    // The pattern is the whole value of appearanceMode, so what remains is an object that names no
    // case.
    emptyMode.replace(R"({"constant":{}})", "{}");
    QTest::newRow("calendarLA: appearanceMode without a case") << "calendarLA" << emptyMode << fails;
    QByteArray bothModes = calendarLA;
    // With both cases present the decoder does not choose one of them but fails the record.
    bothModes.replace(R"({"constant":{}})", R"({"constant":{},"periodic":{"interval":30}})");
    QTest::newRow("calendarLA: appearanceMode with both cases") << "calendarLA" << bothModes << fails;
    QByteArray periodic = calendarLA;
    periodic.replace(R"({"constant":{}})", R"({"periodic":{"interval":30}})");
    QTest::newRow("calendarLA: periodic 30") << "calendarLA" << periodic << periodic;

    const QByteArray battery = text(BatteryLiveActivitySettings{});
    QByteArray halfThreshold = battery;
    // The colon and comma tie the pattern to the whole number 20, which occurs once in this
    // record. A threshold of 20.5 is refused, not rounded to 20 or 21.
    halfThreshold.replace(":20,", ":20.5,");
    QTest::newRow("battery: 20.5 for an Int") << "battery" << halfThreshold << fails;
    QByteArray nanThreshold = battery;
    // NaN has no notation in JSON, so this text already fails in the parser, before any member is
    // looked at.
    nanThreshold.replace(":20,", ":NaN,");
    QTest::newRow("battery: NaN is not JSON") << "battery" << nanThreshold << fails;

    const QByteArray calendarWidget = text(CalendarWidgetSettings{});
    QByteArray withOptionals = calendarWidget;
    // Besides adding an optional member, this changes the days ahead from 7 to 3, so the row also
    // shows a required value that is not the default.
    withOptionals.replace(R"("numberOfDaysAheadToDisplay":7,)",
                          R"("mouseWheelScrollsDays":true,"numberOfDaysAheadToDisplay":3,)");
    // "selectedCalendars" sorts before "shouldShowAllDayEvents", so it goes in directly in front
    // of it.
    withOptionals.replace(R"("shouldShowAllDayEvents")", R"("selectedCalendars":["work","home"],"shouldShowAllDayEvents")");
    QTest::newRow("calendarWidget: optionals present") << "calendarWidget" << withOptionals << withOptionals;
    QTest::newRow("calendarWidget: optionals absent") << "calendarWidget" << calendarWidget << calendarWidget;
    QByteArray badCalendars = calendarWidget;
    // The calendar ids are free strings, and one entry of another type fails the record. Lists of
    // enum values, such as the nook's widgets, drop the bad entry and keep the rest.
    badCalendars.replace(R"("size")", R"("selectedCalendars":["work",7],"size")");
    QTest::newRow("calendarWidget: a number among calendar ids") << "calendarWidget" << badCalendars << fails;

    const QByteArray notes = text(NotesWidgetSettings{});
    QByteArray noFade = notes;
    noFade.replace(R"("fadeScrollEdges":true,)", "");
    QTest::newRow("notes: without fadeScrollEdges") << "notes" << noFade << fails;
    QByteArray klingon = notes;
    // The language is a free string and not an enum, so an unknown name is kept as it is.
    klingon.replace(R"("markdown")", R"("klingon")");
    QTest::newRow("notes: an unknown code language") << "notes" << klingon << klingon;

    // The list of shortcuts is ordered, so "b" before "a" has to survive.
    QTest::newRow("shortcuts: order kept")
        << "shortcuts"
        << QByteArray(R"({"shortcutButtonWidth":{"value":2},"shortcutsToDisplay":["b","a"],"size":{"height":{"value":2},"width":{"value":4}}})")
        << QByteArray(R"({"shortcutButtonWidth":{"value":2},"shortcutsToDisplay":["b","a"],"size":{"height":{"value":2},"width":{"value":4}}})");
    QTest::newRow("shortcuts: button width as a plain number")
        << "shortcuts"
        << QByteArray(R"({"shortcutButtonWidth":2,"shortcutsToDisplay":[],"size":{"height":{"value":2},"width":{"value":4}}})")
        << fails;
    // Decoding checks the type of a number, not whether it makes sense. Code that uses the value
    // has to cope with negative days.
    QTest::newRow("todo: negative archive days decode")
        << "todo"
        << QByteArray(R"({"autoArchiveCompletedAfterDays":-1,"showCompleted":false,"size":{"height":{"value":2},"width":{"value":4}}})")
        << QByteArray(R"({"autoArchiveCompletedAfterDays":-1,"showCompleted":false,"size":{"height":{"value":2},"width":{"value":4}}})");
    // A negative width reads without error too; effectiveSize deals with it later, as
    // widgetSumsReadTheStore shows.
    QTest::newRow("tray: negative width decodes") << "tray"
                                                  << QByteArray(R"({"size":{"height":{"value":2},"width":{"value":-3}}})")
                                                  << QByteArray(R"({"size":{"height":{"value":2},"width":{"value":-3}}})");
}

void TestRecords::strictDecoding()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(roundTrip(kind, input), expected);
}

void TestRecords::nonDefaultValuesRoundTrip()
{
    // A failed QVERIFY in here returns only from the lambda. The failure is recorded, and the
    // records after it are still checked.
    auto check = [](const auto& record) {
        using T = std::remove_cvref_t<decltype(record)>;
        // The record arrives as a const reference, so T has to be stripped of both before it can
        // name the type to decode.
        const auto encoded = json::encodeText(record);
        QVERIFY(encoded);
        const auto decoded = json::decodeText<T>(*encoded);
        QVERIFY(decoded);
        QVERIFY(*decoded == record);
        // A record equal to the default would prove little, because a decoder that left a member
        // at its default would still pass.
        QVERIFY(!(record == T{}));
    };

    GeneralSettings general;
    general.demoMode = true;
    general.showInFullscreen = FullscreenOption::allMonitors;
    // Fractions such as -2.25, 200.5 and 0.25 have an exact binary form, so comparing with == is
    // sound.
    general.notchWidthFineTune = -2.25;
    general.handleSize = QSizeF(200.5, 10);
    general.glassContentPadding = 44;
    general.preferredMediaSource = MediaSource::appleMusic;
    check(general);

    NookSettings nook;
    nook.enabledWidgets = {NookWidget::timer, NookWidget::todoList, NookWidget::quickApps};
    nook.wallpaper = SlabVideoBackdrop::none;
    nook.size = NookGrid::Size::cells(9, 3);
    check(nook);

    MediaLiveActivitySettings media;
    // The space in the path has to be escaped in the stored address and must lead back to an equal
    // QUrl.
    media.customGifURL = QUrl::fromLocalFile(QStringLiteral("/home/u/a b.gif"));
    media.effect = MediaLiveActivityEffectEnum::gif;
    media.gifScalingQuality = GIFScalingQuality::interpolated;
    check(media);

    CalendarLiveActivitySettings calendar;
    calendar.appearanceMode = CalendarLiveActivitySettings::AppearanceMode::periodic(0.25);
    check(calendar);

    LiveActivitiesSettings la;
    // An empty set must stay empty; it must not be taken for a missing member or replaced by the
    // three default kinds.
    la.enabledLiveActivities = {};
    la.liveActivitiesHiddenInFullscreen = {LiveActivity::timerExpired, LiveActivity::bluetoothDevice};
    check(la);

    CalendarWidgetSettings cal;
    // An optional that holds an empty list is not the same as one without a value. The member has
    // to be written as [] so that the two remain apart.
    cal.selectedCalendars = std::vector<QString>{};
    // The same holds for an optional boolean: false is a value and must be stored, while only the
    // absence of a value leaves the member out.
    cal.mouseWheelScrollsDays = false;
    check(cal);

    ShortcutsWidgetSettings shortcuts;
    // The quotes need escaping in JSON and the accented letters have to pass through UTF-8
    // unharmed.
    shortcuts.shortcutsToDisplay = {QStringLiteral("Ünïcode \"quoted\""), QStringLiteral("b")};
    check(shortcuts);

    check(GestureControlSettings{false, false, false, true});
    check(TodoListWidgetSettings{NookGrid::Size::cells(6, 3), false, 0});
}

// JSON cannot express NaN or the infinities, so encoding must fail as a whole instead of writing
// null or a text that could not be read again. The places tried are a plain member, an optional, a
// size, the mode's interval and the blur.
void TestRecords::nonFiniteNumbersAreNotEncodable()
{
    for (double bad : {kNaN, kInf, -kInf}) {
        GeneralSettings general;
        general.notchWidthFineTune = bad;
        QVERIFY(!json::encodeText(general));
        // The record is reset between the checks so that a single member is bad at a time.
        // Otherwise the first bad value would make the later checks pass on its own.
        general = {};
        general.glassContentPadding = bad;
        QVERIFY(!json::encodeText(general));
        general = {};
        general.handleSize = QSizeF(bad, 8);
        QVERIFY(!json::encodeText(general));
        CalendarLiveActivitySettings calendar;
        calendar.appearanceMode = CalendarLiveActivitySettings::AppearanceMode::periodic(bad);
        QVERIFY(!json::encodeText(calendar));
        NookSettings nook;
        nook.wallpaperBlur = bad;
        QVERIFY(!json::encodeText(nook));
    }
}

// The columns for the case and the interval count only where decoding succeeds; the failing rows
// fill them with placeholders.
void TestRecords::appearanceModeDecoding_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("periodic");
    QTest::addColumn<double>("interval");
    QTest::addColumn<QString>("error"); // checked when not empty

    // Expected where the number of known case names in the object is not one, be it none or both.
    const QString invalidCount = QStringLiteral("Invalid number of keys found, expected one.");
    QTest::newRow("periodic 30") << QByteArray(R"({"periodic":{"interval":30}})") << true << true << 30.0 << "";
    QTest::newRow("constant") << QByteArray(R"({"constant":{}})") << true << false << 0.0 << "";
    // For the constant case only the kind of the value matters: it must be an object, but an
    // "interval" of the wrong type inside it does no harm.
    QTest::newRow("constant's members are not read") << QByteArray(R"({"constant":{"interval":"x"}})") << true
                                                     << false << 0.0 << "";
    // Only known case names are counted. "sometimes" is skipped, which leaves exactly one.
    QTest::newRow("other members ignored") << QByteArray(R"({"constant":{},"sometimes":{"x":1}})") << true << false
                                           << 0.0 << "";
    QTest::newRow("periodic extra inner member") << QByteArray(R"({"periodic":{"interval":1.5,"x":1}})") << true
                                                 << true << 1.5 << "";
    QTest::newRow("empty object") << QByteArray("{}") << false << false << 0.0 << invalidCount;
    QTest::newRow("only other members") << QByteArray(R"({"sometimes":{}})") << false << false << 0.0
                                        << invalidCount;
    QTest::newRow("both cases") << QByteArray(R"({"constant":{},"periodic":{"interval":30}})") << false << false
                                << 0.0 << invalidCount;
    // "Constant" is not a known name, so the count is zero and the message is the same as for an
    // empty object.
    QTest::newRow("case names are case-sensitive") << QByteArray(R"({"Constant":{}})") << false << false << 0.0
                                                   << invalidCount;
    // One known case is present, so the count is right and the failure comes from its contents.
    // The empty last column asks only for a message other than the one about the count.
    QTest::newRow("periodic without interval") << QByteArray(R"({"periodic":{}})") << false << false << 0.0 << "";
    QTest::newRow("interval as text") << QByteArray(R"({"periodic":{"interval":"30"}})") << false << false << 0.0
                                      << "";
    QTest::newRow("interval null") << QByteArray(R"({"periodic":{"interval":null}})") << false << false << 0.0
                                   << "";
    // The key counts as present even with null as its value, so this too is a failure of the
    // contents and not of the count.
    QTest::newRow("periodic null") << QByteArray(R"({"periodic":null})") << false << false << 0.0 << "";
    QTest::newRow("constant not an object") << QByteArray(R"({"constant":true})") << false << false << 0.0 << "";
    QTest::newRow("a bare case name") << QByteArray(R"("constant")") << false << false << 0.0 << "";
}

void TestRecords::appearanceModeDecoding()
{
    using Mode = CalendarLiveActivitySettings::AppearanceMode;
    QFETCH(QByteArray, input);
    QFETCH(bool, decodes);
    QFETCH(bool, periodic);
    QFETCH(double, interval);
    QFETCH(QString, error);

    // QJsonDocument holds an array or an object at its top level. Wrapping the input in an array
    // lets a bare string such as "constant" reach fromJson as well.
    const auto doc = QJsonDocument::fromJson("[" + input + "]");
    QVERIFY(doc.isArray());
    QString message;
    // The result says whether decoding worked and the message says why not. The test requires that
    // exactly one of the two is filled.
    const auto mode = Mode::fromJson(doc.array().at(0), &message);
    QCOMPARE(mode.has_value(), decodes);
    if (decodes) {
        // Mode equality covers the case as well as the interval, so one comparison settles both
        // columns.
        QCOMPARE(*mode, periodic ? Mode::periodic(interval) : Mode::constant());
        QVERIFY(message.isEmpty());
    } else {
        QVERIFY(!message.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(message, error);
        else
            QVERIFY(message != QStringLiteral("Invalid number of keys found, expected one."));
    }
}

void TestRecords::appearanceModeEncodingAndEquality()
{
    using Mode = CalendarLiveActivitySettings::AppearanceMode;
    // A whole number is written without a decimal point, which keeps the text the same after it is
    // read and written again.
    QCOMPARE(text(Mode::periodic(30)), QByteArray(R"({"periodic":{"interval":30}})"));
    QCOMPARE(text(Mode::periodic(0.5)), QByteArray(R"({"periodic":{"interval":0.5}})"));
    QCOMPARE(text(Mode::constant()), QByteArray(R"({"constant":{}})"));
    QVERIFY(Mode::periodic(30) != Mode::periodic(31));
    QVERIFY(Mode::periodic(30) == Mode::periodic(30));
    // The case is part of equality: an interval of 0 does not make a periodic mode equal to the
    // constant one.
    QVERIFY(Mode::constant() != Mode::periodic(0));
    QCOMPARE(Mode::periodic(7).kind(), Mode::Case::periodic);
    QCOMPARE(Mode::periodic(7).interval(), 7.0);
}

void TestRecords::recordEquality()
{
    // The same two shortcuts in another order make a different record, because the order is what
    // the user sees and what is stored.
    ShortcutsWidgetSettings ab, ba;
    ab.shortcutsToDisplay = {QStringLiteral("a"), QStringLiteral("b")};
    ba.shortcutsToDisplay = {QStringLiteral("b"), QStringLiteral("a")};
    QVERIFY(ab != ba);

    NookGrid::Point three{3}, four{4};
    QVERIFY(three < four);
    QVERIFY(three <= four && four > three && four >= three);
    QCOMPARE(NookGrid::Point{4}, four);
    // Equal values must have equal hashes, or lookups in a QHash or QSet would miss them.
    QCOMPARE(qHash(NookGrid::Point{4}), qHash(four));
    QCOMPARE(qHash(NookGrid::Size::cells(5, 3)), qHash(NookGrid::Size::cells(5, 3)));
    // Width and height are not interchangeable, although both sizes cover 15 cells.
    QVERIFY(NookGrid::Size::cells(5, 3) != NookGrid::Size::cells(3, 5));

    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0));
    // The event runs for 1800 seconds, from 09:00 to 09:30. Notes are not passed and must read as
    // none.
    const NookEvent event(QStringLiteral("mock-event"), start, start.addSecs(1800), QStringLiteral("Stand-up"));
    QCOMPARE(event.id(), QStringLiteral("mock-event"));
    QCOMPARE(event.endDate(), start.addSecs(1800));
    QCOMPARE(event.title(), QStringLiteral("Stand-up"));
    QVERIFY(!event.notes());
}

void TestRecords::batteryThreshold()
{
    const BatteryLiveActivitySettings settings;
    // The threshold itself is not low: with the default of 20, a level of 19 is the first to
    // count.
    QVERIFY(settings.isLow(19));
    QVERIFY(!settings.isLow(20));
}

// The transluscent flag selects the glass or the classic slot. A filled slot wins, then
// contentPadding unless it is 12, then the built-in value of 48 or 12. On glass a stored value
// below 40 is raised to 40.
void TestRecords::effectiveContentPadding_data()
{
    QTest::addColumn<bool>("glass");
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QVariant>("glassSlot");
    QTest::addColumn<QVariant>("classicSlot");
    QTest::addColumn<double>("expected");

    const QVariant none;
    QTest::newRow("glass, nothing set: built-in 48") << true << none << none << none << 48.0;
    QTest::newRow("classic, nothing set: built-in 12") << false << none << none << none << 12.0;
    QTest::newRow("classic slot 20") << false << none << none << QVariant(20.0) << 20.0;
    QTest::newRow("glass slot 20 rises to the floor 40") << true << none << QVariant(20.0) << none << 40.0;
    QTest::newRow("glass slot 40 is the floor itself") << true << none << QVariant(40.0) << none << 40.0;
    QTest::newRow("glass slot 60") << true << none << QVariant(60.0) << QVariant(5.0) << 60.0;
    // With the glass slot empty, contentPadding supplies 30, which the floor then raises to 40.
    // The classic row below uses the same 30 unchanged.
    QTest::newRow("only contentPadding 30, glass") << true << QVariant(30.0) << none << none << 40.0;
    QTest::newRow("only contentPadding 30, classic") << false << QVariant(30.0) << none << none << 30.0;
    // Taken as a real value, 12 would have been raised to the floor and given 40. The result of 48
    // shows that it was skipped in favour of the built-in value.
    QTest::newRow("contentPadding 12 counts as unset, glass") << true << QVariant(12.0) << none << none << 48.0;
    QTest::newRow("contentPadding 12 counts as unset, classic") << false << QVariant(12.0) << none << none << 12.0;
    // The slot's 7 is used although contentPadding holds a larger value; the two are neither added
    // nor compared.
    QTest::newRow("slot wins over contentPadding") << false << QVariant(30.0) << none << QVariant(7.0) << 7.0;
    // A filled slot with 0 is a real value and must not fall back to the built-in 12.
    QTest::newRow("classic has no floor") << false << none << none << QVariant(0.0) << 0.0;
    // A NaN in the slot must not reach the layout; the floor takes its place.
    QTest::newRow("NaN glass slot gives the floor") << true << none << QVariant(kNaN) << none << 40.0;
}

void TestRecords::effectiveContentPadding()
{
    QFETCH(bool, glass);
    QFETCH(QVariant, content);
    QFETCH(QVariant, glassSlot);
    QFETCH(QVariant, classicSlot);
    QFETCH(double, expected);
    GeneralSettings s;
    s.transluscent = glass;
    s.contentPadding = opt(content);
    s.glassContentPadding = opt(glassSlot);
    s.classicContentPadding = opt(classicSlot);
    QCOMPARE(s.effectiveContentPadding(), expected);
}

// A write first moves contentPadding into the slots that are empty, then sets the selected slot,
// and leaves contentPadding without a value. The expected columns show both slots after these
// steps.
void TestRecords::settingContentPadding_data()
{
    QTest::addColumn<bool>("glass");
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QVariant>("glassSlot");
    QTest::addColumn<QVariant>("classicSlot");
    QTest::addColumn<double>("written");
    QTest::addColumn<QVariant>("expectedGlass");
    QTest::addColumn<QVariant>("expectedClassic");

    const QVariant none;
    // Both slots first receive 30. Glass is selected, so its slot is overwritten with 50, while
    // classic keeps the 30 that was in effect for it before.
    QTest::newRow("contentPadding 30 moves into both empty slots")
        << true << QVariant(30.0) << none << none << 50.0 << QVariant(50.0) << QVariant(30.0);
    // 12 counts as unset here too, so it is cleared without being copied and the classic slot
    // stays empty.
    QTest::newRow("contentPadding 12 is dropped") << true << QVariant(12.0) << none << none << 50.0 << QVariant(50.0)
                                                  << none;
    // The glass slot already holds 44 and is not touched by the move. The classic slot takes 30
    // for a moment and is then set to 16.
    QTest::newRow("a filled slot keeps its value") << false << QVariant(30.0) << QVariant(44.0) << none << 16.0
                                                   << QVariant(44.0) << QVariant(16.0);
    QTest::newRow("no contentPadding: only the selected slot") << false << none << none << none << 16.0 << none
                                                               << QVariant(16.0);
}

void TestRecords::settingContentPadding()
{
    QFETCH(bool, glass);
    QFETCH(QVariant, content);
    QFETCH(QVariant, glassSlot);
    QFETCH(QVariant, classicSlot);
    QFETCH(double, written);
    QFETCH(QVariant, expectedGlass);
    QFETCH(QVariant, expectedClassic);
    GeneralSettings s;
    s.transluscent = glass;
    s.contentPadding = opt(content);
    s.glassContentPadding = opt(glassSlot);
    s.classicContentPadding = opt(classicSlot);
    s.setEffectiveContentPadding(written);
    // Turning the optionals back into variants lets an empty slot be compared with the invalid
    // QVariant of the row.
    QCOMPARE(opt(s.glassContentPadding), expectedGlass);
    QCOMPARE(opt(s.classicContentPadding), expectedClassic);
    QVERIFY(!s.contentPadding);
}

void TestRecords::currentContentPadding()
{
    GeneralSettings s;
    s.contentPadding = 30;
    QCOMPARE(s.currentContentPadding(), std::nullopt); // the slot, unchanged: no fallback
    // Glass is selected by default. The 30 first goes into both slots, then the glass slot is
    // cleared, so only the classic slot still holds it.
    s.setCurrentContentPadding(std::nullopt);           // still moves contentPadding first
    QVERIFY(!s.contentPadding);
    QCOMPARE(s.glassContentPadding, std::nullopt);
    QCOMPARE(s.classicContentPadding, std::optional<double>(30));
    // Switching the flag changes which slot is read and written; it does not change the slots
    // themselves.
    s.transluscent = false;
    QCOMPARE(s.currentContentPadding(), std::optional<double>(30));
    s.setCurrentContentPadding(18);
    QCOMPARE(s.classicContentPadding, std::optional<double>(18));
}

void TestRecords::widgetSumsReadTheStore()
{
    TestServices services;
    NookSettings nook;
    nook.enabledWidgets = {NookWidget::media, NookWidget::mirror};
    // effectiveSize reads the nook and widget records from the store, not from these local
    // objects, so each change has to be written before it counts.
    QVERIFY(nookSettingsKey().write(nook, userDefaults()));
    MediaWidgetSettings media;
    media.size.width.value = 5;
    QVERIFY(mediaWidgetSettingsKey().write(media, userDefaults()));
    MirrorWidgetSettings mirror;
    mirror.size.width.value = 3;
    QVERIFY(mirrorWidgetSettingsKey().write(mirror, userDefaults()));

    TraySettings tray;
    // The widgets need 5 + 3 = 8 columns, more than the tray's own 6, so 8 is used. The height of
    // 4 is ignored.
    tray.size = NookGrid::Size::cells(6, 4);
    QCOMPARE(tray.effectiveSize(userDefaults()), NookGrid::Size::cells(8, 2)); // widgets win; height always 2
    // Now the tray's own 11 is more than the 8 of the widgets and is used instead.
    tray.size.width.value = 11;
    QCOMPARE(tray.effectiveSize(userDefaults()), NookGrid::Size::cells(11, 2));

    // The tray takes the Nook's one total: the mirror counts 3 whatever its record holds,
    // and a negative stored width adds nothing.
    mirror.size.width.value = 7;
    QVERIFY(mirrorWidgetSettingsKey().write(mirror, userDefaults()));
    // The widgets still count 5 + 3 = 8, below the tray's 11. Had the mirror's stored 7 been used,
    // the sum would be 12 and the result wider.
    QCOMPARE(tray.effectiveSize(userDefaults()), NookGrid::Size::cells(11, 2));
    media.size.width.value = 12;
    QVERIFY(mediaWidgetSettingsKey().write(media, userDefaults()));
    // 12 for media and the fixed 3 for the mirror give 15, which exceeds 11.
    QCOMPARE(tray.effectiveSize(userDefaults()), NookGrid::Size::cells(15, 2));
    media.size.width.value = -9;
    QVERIFY(mediaWidgetSettingsKey().write(media, userDefaults()));
    // The width of -9 counts as 0, so the widgets need 0 + 3 = 3 columns and the tray's 11 stands.
    QCOMPARE(tray.effectiveSize(userDefaults()), NookGrid::Size::cells(11, 2));
    nook.enabledWidgets.clear();
    // A negative stored tray width with no widgets gives 0.
    QVERIFY(nookSettingsKey().write(nook, userDefaults()));
    // Without widgets the total is 0, which is larger than -3, so the result does not go below
    // zero.
    tray.size.width.value = -3;
    QCOMPARE(tray.effectiveSize(userDefaults()), NookGrid::Size::cells(0, 2));
}

void TestRecords::widgetSumsSaturate()
{
    TestServices services;
    const qint64 big = qint64(1) << 53; // the largest width a stored record can hold
    MediaWidgetSettings media;
    media.size.width.value = big;
    QVERIFY(mediaWidgetSettingsKey().write(media, userDefaults()));
    NookSettings nook;
    // The product of 2000 and 2^53 does not fit into 64 bits; 1024 such widths already come to
    // 2^63, one more than the maximum. The sum must stop at the maximum and not wrap round to a
    // negative width.
    nook.enabledWidgets.assign(2000, NookWidget::media);
    // The list is passed directly from memory, where repeats are still possible, and each entry is
    // added.
    QCOMPARE(NookWidgetSizes::current(userDefaults()).totalWidth(nook.enabledWidgets),
             std::numeric_limits<qint64>::max());
    // The stored Nook is still the default: media, shortcuts (4), mirror (3).
    QCOMPARE(TraySettings{}.effectiveSize(userDefaults()).width.value, big + 4 + 3);
    // Stored, the list reads each kind once.
    QVERIFY(nookSettingsKey().write(nook, userDefaults()));
    // After storing and reading, the 2000 repeats have become one media entry, so its width is
    // counted once.
    QCOMPARE(TraySettings{}.effectiveSize(userDefaults()).width.value, big);
}

void TestRecords::anyWidgetPrefsSize()
{
    // The wrapper holds a record of one concrete type and offers its size without the caller
    // knowing which type that is.
    AnyWidgetPrefs prefs = NotesWidgetSettings{};
    QCOMPARE(prefs.size(), NookGrid::Size::cells(5, 2));
    prefs.setSize(NookGrid::Size::cells(7, 3));
    QVERIFY(prefs.get<NotesWidgetSettings>());
    // Reading the record back shows that setSize changed the one held inside. The check after it
    // shows that the other members were left alone.
    QCOMPARE(prefs.get<NotesWidgetSettings>()->size, NookGrid::Size::cells(7, 3));
    QCOMPARE(prefs.get<NotesWidgetSettings>()->defaultCodeModeLanguage, QStringLiteral("markdown"));
    // Asking for a type other than the one held gives nothing, not a converted or default record.
    QVERIFY(!prefs.get<MediaWidgetSettings>());
}

TARVIK_TEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"

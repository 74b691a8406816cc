// The key table: names, defaults, registration on first use, strict reads
// through the keys, refused non-finite writes, change streams and the QML bindings.
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// The key's value as it reads now, in its stored form (a record as its JSON text).
QVariant readBack(const QString& name, UserDefaults& store)
{
    // Each call of the generic lambda sees a key of a different value type, so the result is
    // erased to a QVariant that one function can return for the whole table.
    QVariant out;
    bool found = false;
    // The early return in the lambda only skips the current key; the walk still goes on to the
    // next one.
    forEachSettingsKey([&](const auto& key) {
        if (key.name() != name)
            return;
        // Kept apart from the value, because an invalid QVariant could also come from a key whose
        // value has no stored form.
        found = true;
        using T = typename std::remove_cvref_t<decltype(key)>::Value;
        // The read goes through the given store, and freshStoreReadsDefaultsAndRegistersOnFirstUse
        // counts on this very call to register the key. A value that can't be put into stored form
        // comes back as an invalid QVariant.
        out = StoredForm<T>::toObject(key.read(store)).value_or(QVariant());
    });
    // A misspelled name in a data row ends the run here, instead of passing on an invalid value
    // that might compare equal to another invalid one.
    if (!found)
        qFatal("no key named %s", qPrintable(name));
    return out;
}

// The key's default in its stored form.
QVariant defaultForm(const QString& name)
{
    // Asks only the key itself and takes no store, so calling it registers nothing. An unknown
    // name gives an invalid QVariant here; readBack is the one that stops on it.
    QVariant out;
    forEachSettingsKey([&](const auto& key) {
        using T = typename std::remove_cvref_t<decltype(key)>::Value;
        if (key.name() == name)
            out = StoredForm<T>::toObject(key.defaultValue()).value_or(QVariant());
    });
    return out;
}

// The two literals join into one text that is compared character by character: members sorted by
// name, no spaces, sizes nested as {"value":2}. strictReads_data also edits it by replacing
// "clouds", so that value has to stay in the text exactly as written.
const char* const kDefaultNookText =
    R"({"enabled":true,"enabledWidgets":["media","shortcuts","mirror"],"showDividers":true,)"
    R"("size":{"height":{"value":2},"width":{"value":11}},"wallpaper":"clouds","wallpaperBlur":4,"widgetsPadding":12})";

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name. There are no members, so a test that needs a store builds its own and nothing
// carries over. Tests that write through userDefaults() and look at services.defaults rely on both
// being the same store, so TestServices has to be constructed first.
class TestSettingsKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyNamesInTableOrder();
    void plainDefaults_data();
    void plainDefaults();
    void freshStoreReadsDefaultsAndRegistersOnFirstUse();
    void writingARecordStoresCompactSortedText();
    void strictReads_data();
    void strictReads();
    void writesKeepWhatTheRecordDoesNotRead();
    void undecodableTextIsNotWrittenBack();
    void nonFiniteWriteKeepsThePreviousValue();
    void followYieldsCurrentThenChanges();
    void bindingForEveryKey();
    void recordBindingWritesTheStore();
    void plainBindingRefusesWrongTypes();
    void glassPairsPerSurface();
    void resetAllSettingsKeyTable_data();
    void resetAllSettingsKeyTable();
    void resetAllSettingsWritesInOrder();
};

void TestSettingsKeys::glassPairsPerSurface()
{
    // One row per surface with the two stored names it must map to. The names can't be derived
    // from the surface by a simple pattern: pane uses the "liquid" prefix, and only selectors
    // carries the "V2" suffix.
    struct Row {
        LiquidSurface surface;
        const char* glass;
        const char* basic;
    };
    const Row rows[] = {
        {LiquidSurface::pane, "liquidGlassSettings", "liquidBasicSettings"},
        {LiquidSurface::secondary, "secondaryGlassSettings", "secondaryBasicSettings"},
        {LiquidSurface::floatables, "floatablesGlassSettings", "floatablesBasicSettings"},
        {LiquidSurface::selectors, "selectorsGlassSettingsV2", "selectorsBasicSettingsV2"},
        {LiquidSurface::track, "trackGlassSettings", "trackBasicSettings"},
    };
    for (const Row& r : rows) {
        QCOMPARE(glassSettingsKey(r.surface).name(), QString::fromLatin1(r.glass));
        QCOMPARE(basicSettingsKey(r.surface).name(), QString::fromLatin1(r.basic));
        // Compares with the record's own defaults for the surface, so this catches a key wired to
        // the wrong surface but doesn't pin the numbers themselves.
        QVERIFY(glassSettingsKey(r.surface).defaultValue() == LiquidGlassSettings::defaults(r.surface));
        QVERIFY(basicSettingsKey(r.surface).defaultValue() == LiquidBasicSettings::defaults(r.surface));
    }
    const GlassSpotlightSettings spot = glassSpotlightSettingsKey().defaultValue();
    // QCOMPARE on doubles allows for rounding, so decimal fractions such as 0.15 can be written
    // out directly.
    QCOMPARE(spot.strength, 0.15);
    QCOMPARE(spot.fade, 0.325);
}

void TestSettingsKeys::keyNamesInTableOrder()
{
    // The eleven glass keys join this list when the glass records land (see settings_keys.h).
    const QStringList expected{
        "lastVersionNumber",        "intro",
        "generalSettings",          "liveActivitiesSettings",
        "mediaLiveActivitySettings", "calendarLiveActivitySettings",
        "batteryLiveActivitySettings", "nookSettings",
        "traySettings",             "dropAreaSettings",
        "gestureControlSettings",   "mediaWidgetSettings",
        "shortcutsWidgetSettings",  "mirrorWidgetSettings",
        "calendarWidgetSettings",   "notesWidgetSettings",
        "todoListWidgetSettings",   "quickAppsWidgetSettings",
        "timerWidgetSettings",      "defaultMirrorDevice",
        "mirrorCameraInputWhenAvail", "freeGlass",
        "glassSpotlightSettings",   "liquidGlassSettings",
        "liquidBasicSettings",      "secondaryGlassSettings",
        "secondaryBasicSettings",   "floatablesGlassSettings",
        "floatablesBasicSettings",  "selectorsGlassSettingsV2",
        "selectorsBasicSettingsV2", "trackGlassSettings",
        "trackBasicSettings",
    };
    // Compares whole lists, so adding, removing, renaming or moving a key fails here until the
    // expected list is changed to match.
    QCOMPARE(settingsKeyNames(), expected);
    // The record's key is the named key itself, not a second key under the same name.
    QCOMPARE(&recordKey<NookSettings>(), &nookSettingsKey());
    QCOMPARE(recordKey<NookSettings>().name(), QStringLiteral("nookSettings"));
}

void TestSettingsKeys::plainDefaults_data()
{
    // The expected column is a QVariant so that one table can hold text, Bool and record rows. The
    // record row expects JSON text, since that is the form readBack returns for a record.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("lastVersionNumber") << "lastVersionNumber" << QVariant(QStringLiteral("0"));
    QTest::newRow("intro") << "intro" << QVariant(true);
    QTest::newRow("defaultMirrorDevice") << "defaultMirrorDevice" << QVariant(QString());
    QTest::newRow("mirrorCameraInputWhenAvail") << "mirrorCameraInputWhenAvail" << QVariant(true);
    QTest::newRow("freeGlass") << "freeGlass" << QVariant(false);
    QTest::newRow("nookSettings") << "nookSettings" << QVariant(QString::fromLatin1(kDefaultNookText));
}

void TestSettingsKeys::plainDefaults()
{
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    TestServices services;
    const QVariant actual = readBack(name, *services.defaults);
    // The type is checked first because QVariant equality can hold across numeric types: true and
    // the int 1 compare equal. Without this line a default of the wrong type could pass.
    QCOMPARE(actual.typeId(), expected.typeId());
    QCOMPARE(actual, expected);
}

void TestSettingsKeys::freshStoreReadsDefaultsAndRegistersOnFirstUse()
{
    TestServices services;
    UserDefaults& store = *services.defaults;
    for (const QString& name : settingsKeyNames()) {
        // The order of the checks matters: the read on the next line registers the key, so this
        // must come before it. As one store serves the whole loop, it also shows that reading the
        // earlier keys didn't register this one.
        QVERIFY2(!store.isRegistered(name), qPrintable(name));
        QCOMPARE(readBack(name, store), defaultForm(name));
        QVERIFY2(store.isRegistered(name), qPrintable(name));
        // The registered default must be in stored form, so a record is registered as its JSON
        // text and not as a map.
        QCOMPARE(store.registeredObject(name), defaultForm(name));
        QVERIFY2(!store.persistentObject(name).isValid(), qPrintable(name)); // nothing written
    }
    // The loop compares keys with their own defaults through the same encoder, which would miss a
    // change in the encoding. This check against the literal text catches it.
    QCOMPARE(store.registeredObject("nookSettings"), QVariant(QString::fromLatin1(kDefaultNookText)));
}

void TestSettingsKeys::writingARecordStoresCompactSortedText()
{
    TestServices services;
    GeneralSettings general;
    general.demoMode = true;
    QVERIFY(generalSettingsKey().write(general, userDefaults()));
    const QVariant stored = services.defaults->persistentObject("generalSettings");
    QCOMPARE(stored.typeId(), QMetaType::QString);
    const QString text = stored.toString();
    QVERIFY(!text.contains(' ') && !text.contains('\n'));
    // The search is case-sensitive, so both spellings are needed: the second also covers
    // classicContentPadding and glassContentPadding. Unset paddings are left out of the text
    // altogether, not stored as null.
    QVERIFY(!text.contains("contentPadding") && !text.contains("ContentPadding"));
    // The prefix pins the sort order as well as the values: alwaysOpenNotchOnHover, demoMode,
    // disableHaptics.
    QVERIFY(text.startsWith(R"({"alwaysOpenNotchOnHover":false,"demoMode":true,"disableHaptics":false,)"));
    QCOMPARE(generalSettingsKey().read(userDefaults()), general);

    general.classicContentPadding = 22;
    QVERIFY(generalSettingsKey().write(general, userDefaults()));
    const QString withPadding = services.defaults->persistentObject("generalSettings").toString();
    // Once set, the member appears at its sorted place, between "alwaysOpen..." and "demoMode".
    // The other paddings stay out, since each optional member is left out on its own.
    QVERIFY(withPadding.contains(R"("alwaysOpenNotchOnHover":false,"classicContentPadding":22,"demoMode":true)"));
    QVERIFY(!withPadding.contains("glassContentPadding"));
}

void TestSettingsKeys::strictReads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");   // the object put in the store
    QTest::addColumn<QVariant>("expected"); // what the key reads, in stored form; invalid: the default

    // An invalid QVariant marks rows that must fall back; strictReads puts the key's default in
    // its place, so these rows needn't repeat the default text.
    const QVariant theDefault;
    // The general rows start from the encoded default and change one thing each, so they keep up
    // when members are added to the record. The replace calls below do nothing if their pattern
    // isn't found, so each pattern must match the encoded text exactly, commas included.
    const QString general = QString::fromUtf8(*json::encodeText(GeneralSettings{}));
    QString noTransluscent = general;
    noTransluscent.replace(R"("transluscent":true,)", "");
    QTest::newRow("general without transluscent") << "generalSettings" << QVariant(noTransluscent) << theDefault;
    // demoMode is switched to true so that the text differs from the default. A read that wrongly
    // fell back to the default would then show up as demoMode false.
    QString demo = general;
    demo.replace(R"("demoMode":false)", R"("demoMode":true)");
    QString demoWithPadding = demo;
    // contentPadding goes in just before demoMode because that is its sorted place. The value read
    // is encoded again and compared as text, so a member inserted out of order would fail the row.
    demoWithPadding.replace(R"("demoMode":true,)", R"("contentPadding":30,"demoMode":true,)");
    QTest::newRow("general without contentPadding keeps the rest") << "generalSettings" << QVariant(demo)
                                                                   << QVariant(demo);
    QTest::newRow("general with contentPadding") << "generalSettings" << QVariant(demoWithPadding)
                                                 << QVariant(demoWithPadding);
    // A single unknown enum value makes the whole record read as its default, even though the
    // other members are valid.
    QString badWallpaper = QString::fromLatin1(kDefaultNookText);
    badWallpaper.replace(R"("clouds")", R"("fog")");
    QTest::newRow("nook with an unknown wallpaper") << "nookSettings" << QVariant(badWallpaper) << theDefault;
    QTest::newRow("nook: not JSON") << "nookSettings" << QVariant(QStringLiteral("{oops")) << theDefault;
    QTest::newRow("nook: a number, not a string") << "nookSettings" << QVariant(7) << theDefault;
    QTest::newRow("nook: a Bool, not a string") << "nookSettings" << QVariant(true) << theDefault;
    QTest::newRow("nook: an object, not a string")
        << "nookSettings" << QVariant(QVariantMap{{"enabled", true}}) << theDefault;
    QTest::newRow("gesture: empty object") << "gestureControlSettings" << QVariant(QStringLiteral("{}"))
                                           << theDefault;
    // Members missing from this record are filled in one by one: only controlMedia was stored, and
    // the other three appear with their defaults. Compare the general row without "transluscent",
    // where a missing member makes the whole record fall back.
    QTest::newRow("gesture: one member")
        << "gestureControlSettings" << QVariant(QStringLiteral(R"({"controlMedia":false})"))
        << QVariant(QStringLiteral(
               R"({"allowGestures":true,"controlMedia":false,"controlOpenState":true,"invertMediaGestures":false})"));
    // A member of the wrong type is not treated like a missing one. The valid "controlMedia":false
    // is dropped too, and the whole record reads as its default.
    QTest::newRow("gesture: wrong type") << "gestureControlSettings"
                                         << QVariant(QStringLiteral(R"({"controlMedia":false,"allowGestures":"yes"})"))
                                         << theDefault;
    QTest::newRow("calendar LA: appearanceMode with no case")
        << "calendarLiveActivitySettings"
        << QVariant(QStringLiteral(
               R"({"appearanceMode":{},"onlyEventsWithMeetings":true,"preEventWindow":5,"showEventTimeLapsed":true})"))
        << theDefault;
    // The default of intro is true, so if the text "false" or the number 0 were converted to a
    // Bool, the row would read false and fail.
    QTest::newRow("intro: the text false") << "intro" << QVariant(QStringLiteral("false")) << theDefault;
    QTest::newRow("intro: the number 0") << "intro" << QVariant(0) << theDefault;
    QTest::newRow("intro: false") << "intro" << QVariant(false) << QVariant(false);
    // Neither a Bool nor a number is turned into text for a string key; both read as the default
    // "0".
    QTest::newRow("lastVersionNumber: a Bool") << "lastVersionNumber" << QVariant(true) << theDefault;
    QTest::newRow("lastVersionNumber: a number") << "lastVersionNumber" << QVariant(2.5) << theDefault;
    QTest::newRow("lastVersionNumber: text") << "lastVersionNumber" << QVariant(QStringLiteral("1.4"))
                                             << QVariant(QStringLiteral("1.4"));
}

void TestSettingsKeys::strictReads()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);
    TestServices services;
    // Puts the object straight into the store without going through the key, which is how a row
    // can hold a value the key itself would not write.
    services.defaults->setObject(name, stored);
    QCOMPARE(readBack(name, *services.defaults), expected.isValid() ? expected : defaultForm(name));
}

// What a newer version stored and this one does not read survives this version's writes;
// a write of the value already read leaves the stored text exactly as it is.
void TestSettingsKeys::writesKeepWhatTheRecordDoesNotRead()
{
    TestServices services;
    const QString stored = QStringLiteral(
        R"({"enabled":true,"enabledWidgets":["calculator","todoList","todoList"],"future":{"a":[1,2]},)"
        R"("showDividers":true,"size":{"depth":{"value":3},"height":{"value":2},"width":{"value":11}},)"
        R"("wallpaper":"clouds","wallpaperBlur":4,"widgetsPadding":12})");
    services.defaults->setObject("nookSettings", stored);
    NookSettings nook = nookSettingsKey().read(userDefaults());
    QCOMPARE(nook.enabledWidgets, std::vector<NookWidget>{NookWidget::todoList});

    // The spy starts after setObject, so it counts only what the key's write does.
    QSignalSpy changed(services.defaults.get(), &UserDefaults::objectChanged);
    // Writing back an equal value still returns true, though the text isn't touched and no change
    // is signalled. A return of true therefore doesn't mean that something was stored.
    QVERIFY(nookSettingsKey().write(nook, userDefaults()));
    QCOMPARE(services.defaults->persistentObject("nookSettings").toString(), stored);
    QCOMPARE(changed.count(), 0);

    nook.showDividers = false;
    QVERIFY(nookSettingsKey().write(nook, userDefaults()));
    // After a real change, members the record knows are replaced as a whole, so enabledWidgets
    // loses "calculator" and the duplicate. Unknown members are merged back at every level shown:
    // "future" at the top and "depth" inside "size".
    QCOMPARE(services.defaults->persistentObject("nookSettings").toString(),
             QStringLiteral(R"({"enabled":true,"enabledWidgets":["todoList"],"future":{"a":[1,2]},)"
                            R"("showDividers":false,"size":{"depth":{"value":3},"height":{"value":2},"width":{"value":11}},)"
                            R"("wallpaper":"clouds","wallpaperBlur":4,"widgetsPadding":12})"));

    // A member the record knows goes when the record leaves it out, unknown ones stay.
    GeneralSettings general;
    general.contentPadding = 30;
    QVERIFY(generalSettingsKey().write(general, userDefaults()));
    QString withFuture = services.defaults->persistentObject("generalSettings").toString();
    // Plants an unknown member next to a known one in the stored text. The final check only looks
    // for "zoom":2 somewhere in the text, so its place among the members doesn't matter.
    withFuture.replace(R"("demoMode":false)", R"("demoMode":false,"zoom":2)");
    services.defaults->setObject("generalSettings", withFuture);
    general.contentPadding.reset();
    QVERIFY(generalSettingsKey().write(general, userDefaults()));
    const QString written = services.defaults->persistentObject("generalSettings").toString();
    QVERIFY2(!written.contains("contentPadding") && written.contains(R"("zoom":2)"), qPrintable(written));
}

void TestSettingsKeys::undecodableTextIsNotWrittenBack()
{
    TestServices services;
    // The sizes here are bare numbers instead of the nested {"value":2} form, so the record can't
    // be decoded. The read gives the default, but the fallback must stay in memory: the stored
    // text has to be the same afterwards.
    services.defaults->setObject("traySettings", QStringLiteral(R"({"size":{"height":2,"width":11}})"));
    QCOMPARE(traySettingsKey().read(userDefaults()), TraySettings{});
    QCOMPARE(services.defaults->persistentObject("traySettings"),
             QVariant(QStringLiteral(R"({"size":{"height":2,"width":11}})")));
}

void TestSettingsKeys::nonFiniteWriteKeepsThePreviousValue()
{
    TestServices services;
    // Set to values other than the defaults, so that the read after a refused write can tell the
    // kept value from a fallback to the default.
    GeneralSettings kept;
    kept.demoMode = true;
    kept.notchWidthFineTune = 3.5;
    QVERIFY(generalSettingsKey().write(kept, userDefaults()));
    const QVariant before = services.defaults->persistentObject("generalSettings");

    // JSON has no way to write NaN or infinity, so a record holding one can't be encoded. The
    // write returns false before anything is stored, and the finite members of the same record
    // aren't written either.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        GeneralSettings broken = kept;
        broken.notchHeightFineTune = bad;
        QVERIFY(!generalSettingsKey().write(broken, userDefaults()));
        QCOMPARE(services.defaults->persistentObject("generalSettings"), before);
        QCOMPARE(generalSettingsKey().read(userDefaults()), kept);
    }

    // The same through the QML binding: the write is refused and nothing changes.
    std::unique_ptr<SettingsBinding> binding(makeSettingsBinding("nookSettings", nullptr, userDefaults()));
    QVERIFY(binding);
    QSignalSpy changed(binding.get(), &SettingsBinding::valueChanged);
    QVERIFY(!binding->setField("wallpaperBlur", std::numeric_limits<double>::quiet_NaN()));
    // Nothing was written to nookSettings in this store before, so a refused write must leave no
    // stored object at all, not even the default.
    QVERIFY(!services.defaults->persistentObject("nookSettings").isValid());
    QCOMPARE(changed.count(), 0);
}

void TestSettingsKeys::followYieldsCurrentThenChanges()
{
    TestServices services;
    QObject context;
    // Collects each delivery in order, so a missing, repeated or swapped one shows up in the
    // comparisons below.
    QList<bool> seen;
    introKey().follow(&context, [&](const bool& v) { seen.append(v); }, true, userDefaults());
    QCOMPARE(seen, QList<bool>()); // delivered after this turn, not inside it
    QTRY_COMPARE(seen, QList<bool>{true});
    QVERIFY(introKey().write(false, userDefaults()));
    // QTRY_COMPARE runs the event loop until the values match or it times out, which the delayed
    // delivery needs. The extra parentheses keep the macro from splitting its arguments at the
    // comma inside the braces.
    QTRY_COMPARE(seen, (QList<bool>{true, false}));
    services.defaults->setObject("intro", QStringLiteral("no")); // undecodable: arrives as the default
    // The third entry tells the fallback from silence: the last value delivered was false, and the
    // text "no" can't be read as a Bool, so the default true must arrive as a new change.
    QTRY_COMPARE(seen, (QList<bool>{true, false, true}));
}

void TestSettingsKeys::bindingForEveryKey()
{
    TestServices services;
    QObject parent;
    for (const QString& name : settingsKeyNames()) {
        // The bindings are children of parent, which deletes them at the end of the test; that is
        // why they are held as raw pointers here, while tests that pass a null parent use
        // unique_ptr.
        SettingsBinding* binding = makeSettingsBinding(name, &parent, userDefaults());
        QVERIFY2(binding, qPrintable(name));
        QCOMPARE(binding->key(), name);
        QCOMPARE(binding->parent(), &parent);
        QVERIFY2(binding->value().isValid(), qPrintable(name));
    }
    // A name that isn't in the table gives a null pointer, so callers have to check the result.
    // The match is exact, including upper and lower case.
    QVERIFY(!makeSettingsBinding("noSuchKey", &parent, userDefaults()));
    QVERIFY(!makeSettingsBinding("selectorsGlassSettings", &parent, userDefaults())); // never the name without "V2"
    QVERIFY(!makeSettingsBinding("NookSettings", &parent, userDefaults()));
}

void TestSettingsKeys::recordBindingWritesTheStore()
{
    TestServices services;
    std::unique_ptr<SettingsBinding> binding(makeSettingsBinding("nookSettings", nullptr, userDefaults()));
    QVERIFY(binding);
    QCOMPARE(binding->value().toMap().value("wallpaper"), QVariant(QStringLiteral("clouds")));
    QSignalSpy changed(binding.get(), &SettingsBinding::valueChanged);

    QVERIFY(binding->setField("wallpaper", QStringLiteral("sea")));
    QCOMPARE(nookSettingsKey().read(userDefaults()).wallpaper, SlabVideoBackdrop::sea);
    // Counted without running the event loop: the binding signals before setField returns, unlike
    // follow, which delivers later.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(binding->value().toMap().value("wallpaper"), QVariant(QStringLiteral("sea")));

    QVERIFY(!binding->setField("wallpaper", QStringLiteral("Sea"))); // not a raw value
    QCOMPARE(nookSettingsKey().read(userDefaults()).wallpaper, SlabVideoBackdrop::sea);
    // A refused field leaves the store as it was and sends no signal, so the count stays at 1.
    QCOMPARE(changed.count(), 1);

    // A write from elsewhere reaches the binding too.
    NookSettings other = nookSettingsKey().read(userDefaults());
    other.showDividers = false;
    QVERIFY(nookSettingsKey().write(other, userDefaults()));
    // One signal for the accepted setField and one for this write through the key. It too arrives
    // without the event loop, and the binding's value is already up to date.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(binding->value().toMap().value("showDividers"), QVariant(false));
}

void TestSettingsKeys::plainBindingRefusesWrongTypes()
{
    TestServices services;
    std::unique_ptr<SettingsBinding> binding(makeSettingsBinding("intro", nullptr, userDefaults()));
    QVERIFY(binding);
    QCOMPARE(binding->value(), QVariant(true));
    binding->setValue(QStringLiteral("false"));
    // setValue reports no result here, so the refusal is checked in the store: the text "false" is
    // neither converted nor stored, and intro stays unwritten.
    QVERIFY(!services.defaults->persistentObject("intro").isValid());
    binding->setValue(false);
    QCOMPARE(services.defaults->persistentObject("intro"), QVariant(false));
    QCOMPARE(binding->value(), QVariant(false));
}

void TestSettingsKeys::resetAllSettingsKeyTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("resets");
    // The keys that a reset must overwrite. intro is in neither list because the test checks it in
    // every row.
    for (const char* k : {"mediaLiveActivitySettings", "liveActivitiesSettings", "generalSettings", "mediaWidgetSettings",
                          "shortcutsWidgetSettings", "mirrorWidgetSettings", "gestureControlSettings", "nookSettings",
                          "traySettings", "dropAreaSettings", "glassSpotlightSettings"})
        QTest::newRow(k) << QString(k) << true;
    // The keys that a reset must leave alone. They include most glass records, though
    // glassSpotlightSettings is reset, and nookTimerEntries, a stored name that isn't in the key
    // table.
    for (const char* k : {"calendarWidgetSettings", "notesWidgetSettings", "todoListWidgetSettings", "quickAppsWidgetSettings",
                          "timerWidgetSettings", "calendarLiveActivitySettings", "batteryLiveActivitySettings", "freeGlass",
                          "lastVersionNumber", "defaultMirrorDevice", "mirrorCameraInputWhenAvail", "nookTimerEntries",
                          "liquidGlassSettings", "trackBasicSettings"})
        QTest::newRow(k) << QString(k) << false;
}

void TestSettingsKeys::resetAllSettingsKeyTable()
{
    QFETCH(QString, key);
    QFETCH(bool, resets);
    // A bare store is enough, since resetAllSettings works on the store it is given.
    UserDefaults store;
    // Any value that differs from all the defaults would do; if it matched one, a reset key would
    // look untouched.
    const QVariant sentinel(QStringLiteral("hand-edited"));
    store.setObject(key, sentinel);
    store.setObject("intro", false);
    resetAllSettings(store);
    // One comparison serves both lists: the stored value must differ from the sentinel exactly
    // when the row says the key resets.
    QCOMPARE(store.persistentObject(key) != sentinel, resets);
    QCOMPARE(store.persistentObject("intro"), QVariant(true));
    // A reset writes the default into the store instead of removing the entry, so the stored
    // object must equal the registered default.
    if (resets)
        QCOMPARE(store.persistentObject(key), store.registeredObject(key));
}

void TestSettingsKeys::resetAllSettingsWritesInOrder()
{
    UserDefaults store;
    QStringList written;
    // Connected before the reset, and the names are compared right after it, so the signals have
    // to arrive during the call. The store starts empty, which makes even writing a default a
    // change that is signalled.
    connect(&store, &UserDefaults::objectChanged, this, [&written](const QString& name) { written << name; });
    resetAllSettings(store);
    // The reset has its own order, which isn't that of the key table: intro comes first, and
    // mediaLiveActivitySettings comes before generalSettings. Each of the twelve names must appear
    // exactly once.
    QCOMPARE(written, QStringList({"intro", "mediaLiveActivitySettings", "liveActivitiesSettings", "generalSettings",
                                   "mediaWidgetSettings", "shortcutsWidgetSettings", "mirrorWidgetSettings",
                                   "gestureControlSettings", "nookSettings", "traySettings", "dropAreaSettings",
                                   "glassSpotlightSettings"}));
}

// The test class uses Q_OBJECT inside a .cpp, so the moc file has to be included below, after the
// class is declared.
TARVIK_TEST_GUILESS_MAIN(TestSettingsKeys)
#include "test_settings_keys.moc"

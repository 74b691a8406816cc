// A panel's environment: defaults outside any panel, the object defaults it is given,
// settings reaching every panel, the widget-settings change signal and derived
// environments.
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "glass/renderer/liquid_glass_settings.h"
#include "glass/renderer/liquid_surface.h"
#include "live-activities/active_live_activities_manager.h"
#include "notch/interaction/notch_view_model.h"
#include "settings-model/general_settings.h"
#include "settings-model/model_container.h"
#include "settings-model/model_enums.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/nook_grid.h"
#include "settings-model/settings_keys.h"
#include "settings-model/widget_settings.h"
#include "test_services.h"
#include "tray/tray.h"
#include "updates/welkor_manager.h"
#include "widgets/notes/expanded_note_manager.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace tarvik;
using tarvik::testing::TestServices;

// Builds PanelEnvironment objects in three forms, without a store, over the test's settings store
// and derived from another environment, and checks what each one shows and announces. The fixture
// owns the scheduler, the settings store and the default objects that the environments are given.
// Changes are written through typed settings keys and reach a panel only after the writer's turn,
// so the tests wait with the QTRY macros and then process events once more to catch a surplus
// notice. The store lives as long as the fixture and is shared by the slots, so a test reads the
// current record and edits it instead of counting on a fresh one.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// Returns a closure that reads the record under key, lets change edit it and writes it back.
// Building the closure touches nothing, so a data row edits whatever its key holds at the time the
// row runs.
template <class T>
std::function<void()> rewrite(const SettingsKey<T>& key, std::function<void(T&)> change)
{
    // The key is captured by reference and has to outlive the closure, which runs only after the
    // function building the data table has returned; change is captured by copy.
    return [&key, change] {
        T value = key.read(userDefaults());
        change(value);
        // A failed check returns from this closure only. The test is marked as failed, but the
        // slot that called the closure goes on.
        QVERIFY(key.write(value, userDefaults()));
    };
}

// Makes a sized widget record differ from the stored one by the smallest step, a width of n
// becoming n + 1. A difference is needed because writing an equal value notifies nobody.
template <class T>
void growWidget(T& record)
{
    record.size.width.value += 1;
}

} // namespace

// Members are constructed in the order they are declared and destroyed in reverse. services_ comes
// first because defaultState_ is given its scheduler and settings store and has to be gone before
// them.
class PanelEnvironmentTest : public QObject {
    Q_OBJECT
    TestServices services_;
    // The null third argument is the haptic feedback, so this state is built without any.
    TarvikState defaultState_{services_.scheduler, *services_.defaults, nullptr};
    ExpandedNoteManager defaultNotes_;
    WelkorManager defaultWelkor_{nullptr};
    // Owns the container behind the default model context. The environments are handed only the
    // address of that context, so the container has to stay alive as long as they use it.
    std::unique_ptr<ModelContainer> defaultContainer_ = ModelContainer::openInMemory();

    UserDefaults& store() { return *services_.defaults; }

    // Objects of the test's own; the tray and the camera manager are left out.
    EnvironmentDefaults objectDefaults()
    {
        EnvironmentDefaults d;
        // The objects are given as callables that capture this, so environments built from them
        // must not outlive the fixture.
        d.tarvik = [this] { return &defaultState_; };
        d.expandedNoteManager = [this] { return &defaultNotes_; };
        d.welkorManager = [this] { return &defaultWelkor_; };
        d.modelContext = [this] { return &defaultContainer_->mainContext(); };
        // With the scheduler as clock, getNow() follows virtual time, which lets the tests compare
        // times exactly.
        d.clock = &services_.scheduler;
        return d;
    }

private Q_SLOTS:
    void defaultsOutsideAPanel();
    void objectDefaultsComeFromWhatItWasGiven();
    void selectorsGlassFollowsTheV2Key();
    void storeWriteReachesEveryPanelOnce();
    void entriesWithoutAStoreBindingAreAbsent();
    void widgetSettingsSignal_data();
    void widgetSettingsSignal();
    void derivedEnvironmentOverridesOnlyWhatItSets();
};

// Covers the environment with a null store: its values, then its actions, then its clock. The
// default state serves as witness for the actions, since an action that took effect would show in
// its mode or its hidden flag.
void PanelEnvironmentTest::defaultsOutsideAPanel()
{
    // The store holds something else: outside a panel the built-in values still show.
    LiquidGlassSettings stored = selectorsGlassSettingsKey().read(store());
    // The stored record has to differ from the built-in one, or the comparison below could not
    // tell which of the two the environment shows.
    stored.backdropScale += 0.5;
    QVERIFY(selectorsGlassSettingsKey().write(stored, store()));

    PanelEnvironment env(nullptr, objectDefaults());
    // The same 184 by 32 is expected again in derivedEnvironmentOverridesOnlyWhatItSets, for a
    // panel that was never given a notch size.
    QCOMPARE(env.notchSize(), QSizeF(184, 32));
    QCOMPARE(env.screenSize(), QSizeF(0, 0));
    QCOMPARE(env.screenSupportsEDR(), false);
    QCOMPARE(env.isEditingText(), false);
    QCOMPARE(env.nookWidgetsWidth().value, 0);
    QVERIFY(!env.namespaceId().isValid());
    QVERIFY(env.selectorsGlassSettings() == LiquidGlassSettings::defaults(LiquidSurface::selectors));
    QVERIFY(env.generalSettings() == GeneralSettings{});
    // rgb() carries alpha in its top byte. The mask removes it, so this compares red, green and
    // blue alone with black.
    QCOMPARE(env.almostClear().rgb() & 0xffffff, 0u);
    // The alpha has to be above zero yet below 0.002, which is less than one full step of an 8-bit
    // channel (1/255 is about 0.0039), so it is read as a floating-point value.
    QVERIFY(env.almostClear().alphaF() > 0 && env.almostClear().alphaF() < 0.002);

    // Every action does nothing, from C++ and from QML alike.
    env.openNotch(TarvikState::NotchMode::nook);
    env.closeNotch(true, true);
    env.hideNotch();
    env.openSettings(QStringLiteral("general"));
    env.showChangelog();
    env.makeKeyWindow();
    env.resignFirstResponder();
    env.showIndicator(Indicator(Indicator::Kind::volume, 0.5), true);
    env.enableTextEditingForWindowWith(env.displayKitId());
    env.updateEditingTextStateFor(env.displayKitId(), true);
    // The invalid QVariant passes no indicator. The check also proves that a method with this name
    // and these argument types can be called through the meta-object.
    QVERIFY(QMetaObject::invokeMethod(&env, "showIndicator", Q_ARG(QVariant, QVariant()), Q_ARG(bool, false)));
    QVERIFY(env.tarvik()->mode() == TarvikState::NotchMode::closed);
    QCOMPARE(env.tarvik()->hidden(), false);

    // The clock is the scheduler's.
    const QDateTime first = env.getNow();
    QCOMPARE(first, services_.scheduler.wallNow());
    services_.scheduler.advance(2.0);
    QCOMPARE(env.getNow(), first.addSecs(2));
}

// Compares the object getters of three environments built from the same defaults, then shows that
// an environment without defaults has none, and that setting a state on one panel leaves another
// alone.
void PanelEnvironmentTest::objectDefaultsComeFromWhatItWasGiven()
{
    PanelEnvironment bare(nullptr, objectDefaults());
    PanelEnvironment panel(&store(), objectDefaults());
    // Declared after panel, so it is destroyed before the base it takes its values from.
    std::unique_ptr<PanelEnvironment> derived(PanelEnvironment::derivedFrom(panel));

    for (PanelEnvironment* env : {&bare, &panel, derived.get()}) {
        QCOMPARE(env->tarvik(), &defaultState_);
        QCOMPARE(env->expandedNoteManager(), &defaultNotes_);
        QCOMPARE(env->welkorManager(), &defaultWelkor_);
        QCOMPARE(env->modelContext(), &defaultContainer_->mainContext());
        // objectDefaults() sets neither the tray nor the camera manager, so entries left unset
        // must read as null.
        QCOMPARE(env->tray(), nullptr);
        QCOMPARE(env->cameraManager(), nullptr);
        QCOMPARE(env->getNow(), services_.scheduler.wallNow());
        QCOMPARE(env->displayKitId(), bare.displayKitId());
    }
    // The loop only proves that the three ids are equal, and three null ids would pass it too.
    QVERIFY(!bare.displayKitId().isNull());

    // Given nothing, an environment has no objects and no clock.
    PanelEnvironment given(nullptr);
    QCOMPARE(given.tarvik(), nullptr);
    QCOMPARE(given.modelContext(), nullptr);
    // Without a clock the time is an invalid QDateTime; there is no fallback to the system time.
    QVERIFY(!given.getNow().isValid());

    // A panel's own state replaces the default there only.
    TarvikState state(services_.scheduler, *services_.defaults, nullptr);
    QSignalSpy changed(&panel, &PanelEnvironment::tarvikChanged);
    panel.setTarvik(&state);
    // The second call passes the pointer already held, so the spy must stay at one notice.
    panel.setTarvik(&state);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(panel.tarvik(), &state);
    QCOMPARE(bare.tarvik(), &defaultState_);
}

// Puts a blur radius of 11 under the key's own name and 3 under the older one, then checks that
// the panel shows 11 and keeps showing it.
void PanelEnvironmentTest::selectorsGlassFollowsTheV2Key()
{
    PanelEnvironment panel(&store());
    LiquidGlassSettings v2 = selectorsGlassSettingsKey().read(store());
    v2.backdropBlurRadius = 11;
    // Pins the stored name. If the key used the older name, the two records written below would
    // overwrite each other and the test would prove nothing.
    QCOMPARE(selectorsGlassSettingsKey().name(), QStringLiteral("selectorsGlassSettingsV2"));

    // A record under the old name is not the entry's.
    LiquidGlassSettings old = v2;
    old.backdropBlurRadius = 3;
    // Written as encoded JSON text, the form in which keys find their records, so the old record
    // is ignored for its name and not because it is unreadable.
    store().setObject(QStringLiteral("selectorsGlassSettings"), QString::fromUtf8(*json::encodeText(old)));
    QVERIFY(selectorsGlassSettingsKey().write(v2, store()));

    QTRY_VERIFY(panel.selectorsGlassSettings() == v2);
    // One more turn gives a late notice from the older name the chance to replace the value.
    QCoreApplication::processEvents();
    QVERIFY(panel.selectorsGlassSettings() == v2);
    // QML reads the same record as a map of its stored members.
    QCOMPARE(panel.property("selectorsGlassSettings").toMap().value(QStringLiteral("backdropBlurRadius")).toDouble(),
             11.0);
}

// The spy counts run on through the whole slot: 1 after the first change and 2 after the pair of
// writes, so the equal write in between must have added nothing.
void PanelEnvironmentTest::storeWriteReachesEveryPanelOnce()
{
    PanelEnvironment first(&store());
    PanelEnvironment second(&store());
    QSignalSpy firstSpy(&first, &PanelEnvironment::nookSettingsChanged);
    QSignalSpy secondSpy(&second, &PanelEnvironment::nookSettingsChanged);

    NookSettings nook = nookSettingsKey().read(store());
    nook.showDividers = !nook.showDividers;
    QVERIFY(nookSettingsKey().write(nook, store()));
    // Delivered after the writer's turn, not inside it.
    QCOMPARE(firstSpy.count(), 0);
    // Waiting on the second panel and then reading the first without a wait shows that the first
    // was told no later than the second.
    QTRY_COMPARE(secondSpy.count(), 1);
    QCOMPARE(firstSpy.count(), 1);
    QVERIFY(first.nookSettings() == nook);
    QVERIFY(second.nookSettings() == nook);

    // An equal value notifies nobody; two writes in one turn notify once, with the last.
    QVERIFY(nookSettingsKey().write(nook, store()));
    NookSettings wider = nook;
    wider.size.width.value += 1;
    // One unit wider than wider, so the final value tells the last write from the one before it.
    NookSettings widest = wider;
    widest.size.width.value += 1;
    QVERIFY(nookSettingsKey().write(wider, store()));
    QVERIFY(nookSettingsKey().write(widest, store()));
    QTRY_COMPARE(firstSpy.count(), 2);
    // Had the two writes been announced separately, another notice could still arrive in this
    // turn.
    QCoreApplication::processEvents();
    QCOMPARE(firstSpy.count(), 2);
    QCOMPARE(secondSpy.count(), 2);
    QVERIFY(second.nookSettings() == widest);

    // A stored text that cannot be decoded reads as the key's default.
    store().setObject(nookSettingsKey().name(), QStringLiteral("{not json"));
    // The panel held the widest record until now, so reaching the default shows that the
    // unreadable text was delivered and not skipped.
    QTRY_VERIFY(first.nookSettings() == NookSettings{});
}

// Checks absence from two sides: the names are not properties of the meta-object, and writing
// three such keys raises none of the signals the class declares.
void PanelEnvironmentTest::entriesWithoutAStoreBindingAreAbsent()
{
    PanelEnvironment panel(&store());
    const QMetaObject* meta = panel.metaObject();
    for (const char* name : {"batteryLiveActivitySettings", "liquidBasicSettings", "secondaryBasicSettings",
                             "floatablesBasicSettings", "selectorsBasicSettings", "trackBasicSettings", "intro",
                             "freeGlass", "lastVersionNumber", "defaultMirrorDevice", "mirrorCameraInputWhenAvail"})
        QVERIFY2(meta->indexOfProperty(name) < 0, name);

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    // Starting at methodOffset() leaves out inherited signals such as destroyed() and spies only
    // on those PanelEnvironment declares itself.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        // The leading 2 in the spy's argument is the prefix that the SIGNAL() macro adds; the
        // string constructor of QSignalSpy expects it.
        if (m.methodType() == QMetaMethod::Signal)
            spies.push_back(std::make_unique<QSignalSpy>(&panel, QByteArray("2" + m.methodSignature()).constData()));
    }
    // Adds up all spies, so an unexpected notice counts whichever signal carried it.
    auto notices = [&spies] {
        qsizetype n = 0;
        for (const auto& spy : spies)
            n += spy->count();
        return n;
    };
    BatteryLiveActivitySettings battery = batteryLiveActivitySettingsKey().read(store());
    battery.lowBatteryThreshold = 42;
    QVERIFY(batteryLiveActivitySettingsKey().write(battery, store()));
    QVERIFY(introKey().write(false, store()));
    LiquidBasicSettings dials = liquidBasicSettingsKey().read(store());
    dials.frost += 0.1;
    QVERIFY(liquidBasicSettingsKey().write(dials, store()));
    // A bound key written last: once it has arrived, the others have too.
    QSignalSpy general(&panel, &PanelEnvironment::generalSettingsChanged);
    GeneralSettings g = generalSettingsKey().read(store());
    g.demoMode = !g.demoMode;
    QVERIFY(generalSettingsKey().write(g, store()));
    QTRY_COMPARE(general.count(), 1);
    QCoreApplication::processEvents();
    // The one notice is the generalSettings change, which the list of spies sees as well. A higher
    // count would mean that another key had raised a signal too.
    QCOMPARE(notices(), 1);
}

// Each row names a property, a write that changes its record and whether the record is a widget's.
// Eight widget records must raise the common widget signal, the four others only their own.
void PanelEnvironmentTest::widgetSettingsSignal_data()
{
    QTest::addColumn<QString>("entry");
    // A closure can be a test column because std::function<void()> is declared as a metatype at
    // the top.
    QTest::addColumn<std::function<void()>>("write");
    QTest::addColumn<bool>("isWidget");

    // Flips a switch and leaves the size alone, so the widget signal is shown to follow more than
    // size changes.
    QTest::newRow("notes widget codeMode") << QStringLiteral("notesWidgetSettings")
                         << rewrite<NotesWidgetSettings>(notesWidgetSettingsKey(), [](auto& r) { r.codeMode = !r.codeMode; }) << true;
    QTest::newRow("media widget") << QStringLiteral("mediaWidgetSettings")
                         << rewrite<MediaWidgetSettings>(mediaWidgetSettingsKey(), growWidget<MediaWidgetSettings>) << true;
    QTest::newRow("mirror widget") << QStringLiteral("mirrorWidgetSettings")
                         << rewrite<MirrorWidgetSettings>(mirrorWidgetSettingsKey(), growWidget<MirrorWidgetSettings>) << true;
    QTest::newRow("shortcuts widget") << QStringLiteral("shortcutsWidgetSettings")
                         << rewrite<ShortcutsWidgetSettings>(shortcutsWidgetSettingsKey(), growWidget<ShortcutsWidgetSettings>) << true;
    QTest::newRow("calendar widget") << QStringLiteral("calendarWidgetSettings")
                         << rewrite<CalendarWidgetSettings>(calendarWidgetSettingsKey(), growWidget<CalendarWidgetSettings>) << true;
    QTest::newRow("quick apps widget") << QStringLiteral("quickAppsWidgetSettings")
                         << rewrite<QuickAppsWidgetSettings>(quickAppsWidgetSettingsKey(), growWidget<QuickAppsWidgetSettings>) << true;
    QTest::newRow("to-do list widget") << QStringLiteral("todoListWidgetSettings")
                         << rewrite<TodoListWidgetSettings>(todoListWidgetSettingsKey(), growWidget<TodoListWidgetSettings>) << true;
    QTest::newRow("timer widget") << QStringLiteral("timerWidgetSettings")
                         << rewrite<TimerWidgetSettings>(timerWidgetSettingsKey(), growWidget<TimerWidgetSettings>) << true;
    QTest::newRow("general settings") << QStringLiteral("generalSettings")
                         << rewrite<GeneralSettings>(generalSettingsKey(), [](auto& r) { r.transluscent = !r.transluscent; }) << false;
    QTest::newRow("nook settings") << QStringLiteral("nookSettings")
                         << rewrite<NookSettings>(nookSettingsKey(), [](auto& r) { r.showDividers = !r.showDividers; }) << false;
    QTest::newRow("media live activity") << QStringLiteral("mediaLiveActivitySettings")
                         << rewrite<MediaLiveActivitySettings>(mediaLiveActivitySettingsKey(), [](auto& r) { r.gifScale += 1; }) << false;
    // Halving gives a different record only while the stored opacity is not 0. At 0 the write
    // would change nothing and the wait for a notice would time out.
    QTest::newRow("track glass") << QStringLiteral("trackGlassSettings")
                         << rewrite<LiquidGlassSettings>(trackGlassSettingsKey(), [](auto& r) { r.faceOpacity *= 0.5; }) << false;
}

// Runs the row's write and watches the entry's own signal, the common widget signal and the
// revision. An environment without a store is watched alongside and must stay silent.
void PanelEnvironmentTest::widgetSettingsSignal()
{
    QFETCH(QString, entry);
    QFETCH(std::function<void()>, write);
    QFETCH(bool, isWidget);

    PanelEnvironment panel(&store());
    PanelEnvironment outside(nullptr);
    // Looking up the notify signal by property name lets one body serve all rows. It needs entry
    // to be an existing property with a notify signal.
    const QMetaProperty property = panel.metaObject()->property(panel.metaObject()->indexOfProperty(entry.toLatin1()));
    QSignalSpy record(&panel, QByteArray("2" + property.notifySignal().methodSignature()).constData());
    QSignalSpy widgets(&panel, &PanelEnvironment::widgetSettingsChanged);
    QSignalSpy outsideWidgets(&outside, &PanelEnvironment::widgetSettingsChanged);
    // Only inequality is checked later, so the step by which the revision moves is left open.
    const int revision = panel.widgetSettingsRevision();

    // The closure writes through userDefaults() while the panel was opened on store(), so the slot
    // depends on both being the same store.
    write();
    QTRY_COMPARE(record.count(), 1);
    // The wait ends with the entry's own notice. This turn lets a widget signal that comes later,
    // or comes twice, arrive before the counting.
    QCoreApplication::processEvents();

    QCOMPARE(widgets.count(), isWidget ? 1 : 0);
    QCOMPARE(panel.widgetSettingsRevision() != revision, isWidget);
    QCOMPARE(outsideWidgets.count(), 0);
}

// A derived environment keeps what was set on it and otherwise shows the base's values, later
// changes included. The calls list gathers the actions in order and is compared as a whole at the
// end.
void PanelEnvironmentTest::derivedEnvironmentOverridesOnlyWhatItSets()
{
    PanelEnvironment panel(&store());
    TarvikState state(services_.scheduler, *services_.defaults, nullptr);
    panel.setTarvik(&state);
    panel.setScreenSize(QSizeF(1512, 982));
    QStringList calls;
    // A call without a pane is logged as a dash, so the final comparison can tell it from a call
    // that names one.
    panel.setOpenSettings([&calls](const std::optional<QString>& pane) { calls << pane.value_or(QStringLiteral("-")); });
    panel.setHideNotch([&calls] { calls << QStringLiteral("panel hide"); });

    std::unique_ptr<PanelEnvironment> notch(PanelEnvironment::derivedFrom(panel));
    QCOMPARE(notch->tarvik(), &state);
    QCOMPARE(notch->screenSize(), QSizeF(1512, 982));

    // Set on the notch content only.
    notch->setNookWidgetsWidth(NookGrid::Point{13});
    notch->setNotchSize(QSizeF(200, 30));
    notch->setHideNotch([&calls] { calls << QStringLiteral("notch hide"); });
    QCOMPARE(notch->nookWidgetsWidth().value, 13);
    // Values set on the derived environment must not travel up to its base.
    QCOMPARE(panel.nookWidgetsWidth().value, 0);
    QCOMPARE(panel.notchSize(), QSizeF(184, 32));

    // The base's later changes reach what the notch content did not set.
    QSignalSpy screenSize(notch.get(), &PanelEnvironment::screenSizeChanged);
    QSignalSpy notchSize(notch.get(), &PanelEnvironment::notchSizeChanged);
    panel.setScreenSize(QSizeF(1920, 1080));
    panel.setNotchSize(QSizeF(190, 33));
    QCOMPARE(notch->screenSize(), QSizeF(1920, 1080));
    QCOMPARE(screenSize.count(), 1);
    QCOMPARE(notch->notchSize(), QSizeF(200, 30));
    // The base moved to 190 by 33, but the notch content has its own 200 by 30, so nothing changed
    // from its point of view and nothing is announced.
    QCOMPARE(notchSize.count(), 0);

    QSignalSpy records(notch.get(), &PanelEnvironment::widgetSettingsChanged);
    MirrorWidgetSettings mirror = mirrorWidgetSettingsKey().read(store());
    mirror.size.height.value += 1;
    QVERIFY(mirrorWidgetSettingsKey().write(mirror, store()));
    QTRY_VERIFY(notch->mirrorWidgetSettings() == mirror);
    // A count of 2 would mean that the derived environment announced a single store change twice.
    QCOMPARE(records.count(), 1);
    // The collected sizes have to show the same new record as the single getter.
    QCOMPARE(notch->widgetSizes().mirror, mirror);

    // The panel's store of notes reaches the content below it.
    auto container = ModelContainer::openInMemory();
    QSignalSpy context(notch.get(), &PanelEnvironment::modelContextChanged);
    panel.setModelContext(&container->mainContext());
    QCOMPARE(notch->modelContext(), &container->mainContext());
    QCOMPARE(context.count(), 1);

    // The desktop's reduce motion reaches the widgets below, once per change.
    QSignalSpy motion(notch.get(), &PanelEnvironment::reduceMotionChanged);
    panel.setReduceMotion(true);
    panel.setReduceMotion(true);
    QCOMPARE(notch->reduceMotion(), true);
    QCOMPARE(motion.count(), 1);

    // A widget's menu deep in the notch content is tracked by the panel.
    QList<std::pair<QQuickItem*, bool>> menus;
    panel.setTrackMenu([&menus](QQuickItem* drawn, bool open) { menus.append({drawn, open}); });
    // Not part of any scene; its address alone is used, to recognise the item in the recorded
    // calls.
    QQuickItem drawn;
    notch->trackMenu(&drawn, true);
    notch->trackMenu(&drawn, false);
    QCOMPARE(menus, (QList<std::pair<QQuickItem*, bool>>{{&drawn, true}, {&drawn, false}}));

    // Actions not set on the notch content are the panel's.
    notch->openSettings(QStringLiteral("tray"));
    notch->openSettings();
    notch->hideNotch();
    panel.hideNotch();
    // hideNotch was set on both environments, so each call runs its own. openSettings was set only
    // on the base, where both calls made on the notch content end up.
    QCOMPARE(calls, QStringList({"tray", "-", "notch hide", "panel hide"}));
}

TARVIK_TEST_MAIN(PanelEnvironmentTest)
#include "test_panel_environment.moc"

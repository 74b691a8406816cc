// Launch order, Bluetooth gating, reopen and open-URL handling, quit steps.
#include "app/app_delegate.h"
#include "app/shared_instances.h"
#include "app/windows_manager.h"
#include "live-activities/bluetooth_manager.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

namespace {

// The delegate is driven through its launch, reopen, URL and quit entry points while fakes record
// what it asks for. Its hooks write into a fixture's log and hand out this windows manager, which
// notes the settings panes requested and reports whichever window state a test sets. Panels are
// replaced by empty functions, so kits exist without windows. Work that the delegate defers runs
// when a test advances the fake scheduler or announces a drawn panel.
class FakeWindowsManager : public WindowsManager {
public:
    // Starting is left to this constructor because virtual calls made while the base is being
    // constructed would reach the base's buildPanel, not the empty one here.
    FakeWindowsManager() : WindowsManager(NoStart{}, nullptr) { start(); }
    void openSettings(const QString& pane, QScreen*) override { opened << pane; }
    bool isSettingsWindowVisible() const override { return settingsVisible; }
    bool hasExpandedNoteWindow() const override { return expandedNote; }
    // Kits without windows: a screen's panel is only counted here.
    void buildPanel(DisplayKit&) override {}
    void tearDownPanel(DisplayKit&) override {}
    QStringList opened;
    bool settingsVisible = false;
    bool expandedNote = false;
};

// The hooks capture this object's address, so it has to outlive the delegate; the tests declare it
// first, which destroys it last.
struct Fixture {
    QStringList log;
    FakeWindowsManager windows;
    AppDelegate::Hooks hooks()
    {
        return {[this] { log << "tidy"; }, [this] {
            log << "save";
            return true;
        }, [this] { return &windows; }};
    }
};

} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT
    TestServices services_;

private Q_SLOTS:
    void initTestCase() { installSharedInstances(Services::current()); }

    void launchCreatesSharedObjectsInOrder()
    {
        Fixture f;
        AppDelegate delegate(f.hooks());
        // The constructor alone must have started the updater. The count is absolute, so this test
        // has to come before others that build a delegate on the same services.
        QCOMPARE(services_.updater.started, 1); // before launching finishes
        QVERIFY(!delegate.appInitialized());
        delegate.applicationDidFinishLaunching();
        // The whole list is compared, so a step that is missing, added or moved fails.
        QCOMPARE(delegate.launchLog(),
                 (QStringList{"CalendarManager", "ShortcutsManager", "MediaManager", "PowerMonitor", "VolumeMonitor",
                              "CurrentWallpaperManager", "BluetoothManager", "FullscreenMonitor", "WindowsManager",
                              "tidyNotesStore", "accessoryPolicy", "mainMenu"}));
        QCOMPARE(f.log, QStringList{"tidy"}); // no screen: no frame to wait for
        QCOMPARE(services_.appPresence.policy, AppPresence::Policy::accessory);
        QVERIFY(delegate.appInitialized());
        QCOMPARE(delegate.windowsManager(), &f.windows);
    }

    // With a panel to draw, the notes wait for its first frame, and are tidied once.
    void notesAreTidiedAfterTheFirstPanelFrame()
    {
        ScreenInfo screen;
        screen.key = QStringLiteral("A");
        screen.frame = QRect(0, 0, 1512, 982);
        // The screen must be listed before the fixture is built, because the windows manager makes
        // its kits in its constructor. Clearing the list afterwards keeps later tests without a
        // screen, and the kit already made stays.
        services_.screens.list = {screen};
        Fixture f;
        services_.screens.list.clear();
        QCOMPARE(f.windows.displayKits().size(), std::size_t(1));
        AppDelegate delegate(f.hooks());
        delegate.applicationDidFinishLaunching();
        // Launching counts as finished although the tidying is still outstanding.
        QVERIFY(delegate.appInitialized());
        QVERIFY(f.log.isEmpty());
        QVERIFY(!delegate.launchLog().contains("tidyNotesStore"));
        f.windows.panelDrawn();
        QCOMPARE(f.log, QStringList{"tidy"});
        f.windows.panelDrawn();
        QCOMPARE(f.log, QStringList{"tidy"});
        // Here the step comes after the main menu, whereas without a screen it comes before the
        // accessory policy.
        QCOMPARE(delegate.launchLog().last(), QStringLiteral("tidyNotesStore"));
    }

    void bluetoothStartsOnlyWhenEnabledAndAllowed_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("authorization");
        QTest::addColumn<bool>("started");
        using A = BluetoothAccess::Authorization;
        // Permission alone is not enough: the activity is not among the enabled ones by default.
        QTest::newRow("default settings") << false << int(A::allowedAlways) << false;
        QTest::newRow("enabled, undecided") << true << int(A::notDetermined) << false;
        QTest::newRow("enabled, denied") << true << int(A::denied) << false;
        QTest::newRow("enabled, allowed") << true << int(A::allowedAlways) << true;
    }
    void bluetoothStartsOnlyWhenEnabledAndAllowed()
    {
        QFETCH(bool, enabled);
        QFETCH(int, authorization);
        QFETCH(bool, started);
        TestServices services;
        if (enabled) {
            // The stored settings are read, extended and written back, so the other values keep
            // their defaults.
            LiveActivitiesSettings s = liveActivitiesSettingsKey().read(userDefaults());
            s.enabledLiveActivities.insert(LiveActivity::bluetoothDevice);
            QVERIFY(liveActivitiesSettingsKey().write(s, userDefaults()));
        }
        services.bluetooth.authorization = BluetoothAccess::Authorization(authorization);
        // A fresh manager per row: the shared one is process-wide.
        Fixture f;
        AppDelegate delegate(f.hooks());
        // Setup on the shared manager may already have run, so rows that expect no start compare
        // with the state before launch, not with false.
        bool startedNow = BluetoothManager::shared().setupStarted();
        delegate.applicationDidFinishLaunching();
        QCOMPARE(BluetoothManager::shared().setupStarted(), startedNow); // never inside the launch
        // Launch only queues the setup. In the last row the flag is unchanged just before this
        // line and true after it.
        services.scheduler.runPending();
        if (started)
            QVERIFY(BluetoothManager::shared().setupStarted());
        else
            QCOMPARE(BluetoothManager::shared().setupStarted(), startedNow);
    }

    void undecodableLiveActivitySettingsKeepBluetoothOff()
    {
        TestServices services;
        // The JSON stops right after a colon, so it cannot be parsed.
        services.defaults->setObject("liveActivitiesSettings", QStringLiteral("{\"enabledLiveActivities\":"));
        services.bluetooth.authorization = BluetoothAccess::Authorization::allowedAlways;
        Fixture f;
        AppDelegate delegate(f.hooks());
        delegate.applicationDidFinishLaunching();
        // Not even the permission may be asked for, although it would have been granted.
        QCOMPARE(services.bluetooth.queries, 0);
    }

    void reopenDecisions_data()
    {
        QTest::addColumn<bool>("launched");
        QTest::addColumn<bool>("settingsVisible");
        QTest::addColumn<bool>("expandedNote");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("opened");
        QTest::newRow("before launch") << false << false << false << true << 0;
        // Visible settings win over the note window: they are asked for again and the answer is
        // false.
        QTest::newRow("settings visible") << true << true << true << false << 1;
        // A note window alone leaves the answer at true and opens nothing.
        QTest::newRow("only a note window") << true << false << true << true << 0;
        QTest::newRow("no windows") << true << false << false << false << 1;
    }
    void reopenDecisions()
    {
        QFETCH(bool, launched);
        QFETCH(bool, settingsVisible);
        QFETCH(bool, expandedNote);
        QFETCH(bool, answer);
        QFETCH(int, opened);
        Fixture f;
        f.windows.settingsVisible = settingsVisible;
        f.windows.expandedNote = expandedNote;
        AppDelegate delegate(f.hooks());
        if (launched)
            delegate.applicationDidFinishLaunching();
        QCOMPARE(delegate.applicationShouldHandleReopen(), answer);
        QCOMPARE(f.windows.opened.size(), opened);
    }

    void openUrlsOpensSettingsOnlyAfterLaunch()
    {
        Fixture f;
        AppDelegate delegate(f.hooks());
        delegate.openUrls({QUrl("tarvik://anything")});
        QVERIFY(f.windows.opened.isEmpty());
        delegate.applicationDidFinishLaunching();
        delegate.openUrls({QUrl("tarvik://anything")});
        // The list holds one empty pane name, which differs from an empty list: settings were
        // requested once without naming a pane.
        QCOMPARE(f.windows.opened, QStringList{QString()});
    }

    void quitRestoresTheOverlayThenSaves()
    {
        Fixture f;
        // The fake writes into the same log as the save hook, so the order of the two steps can be
        // compared.
        services_.systemHud.log = &f.log;
        AppDelegate delegate(f.hooks());
        delegate.applicationWillTerminate();
        QCOMPARE(f.log, (QStringList{"restoreSystemHUD", "save"}));
        // The services outlive the fixture, so their pointer to its log has to be dropped first.
        services_.systemHud.log = nullptr;
    }
};

TARVIK_TEST_GUILESS_MAIN(AppDelegateTest)
#include "test_app_delegate.moc"

// The device monitor over a fake backend in virtual time: which devices count, one
// announcement per connection, the start-up window, dismissal after the newest moment,
// charge moments, AirPlay speakers, previews and access.
#include "fake_scheduler.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/bluetooth_items.h"
#include "live-activities/bluetooth_manager.h"
#include "test_services.h"

#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Tests emit the backend's device signals on this object themselves, so each one reaches the
// manager at a chosen moment.
class FakeBluetoothBackend final : public BluetoothBackend {
public:
    void start() override { ++starts; }
    State state() const override { return state_; }
    // The state is stored before the signal goes out, so a handler that calls state() reads the
    // new value.
    void setState(State s)
    {
        state_ = s;
        Q_EMIT stateChanged();
    }
    int starts = 0;
    // Assigning this directly changes the state without a signal; the access test relies on that
    // to begin from an unknown state.
    State state_ = State::poweredOn;
};

// The defaults describe a connected audio device with no battery reading. The address identifies a
// device to the manager, so two calls with the same address mean the same device, and a second
// device needs its own.
BluetoothDeviceInfo buds(const QString& name = QStringLiteral("Ann's AirPods Pro"), const QString& address = "AA")
{
    BluetoothDeviceInfo d;
    d.address = address;
    d.name = name;
    d.majorClass = 4;
    d.connected = true;
    return d;
}

// Time moves only when a test advances the scheduler, so waits of seconds cost nothing and the
// limits can be checked exactly.
struct BtRig {
    explicit BtRig(BluetoothAccess::Authorization auth = BluetoothAccess::Authorization::allowedAlways)
    {
        access.authorization = auth;
        manager = std::make_unique<BluetoothManager>(
            BluetoothManager::Collaborators{&backend, &access, &scheduler, &activities});
    }
    // Initialised, with the start-up window over.
    BtRig& running()
    {
        // Initialising comes first because the window counts from there. Advancing past it lets
        // later connections be announced instead of silently tracked.
        manager->initialize();
        scheduler.advance(BluetoothManager::kStartupSeconds);
        return *this;
    }
    // Asks for the active set, not the filtered one: the default settings hide a Bluetooth device,
    // so the filtered set could stay empty even after an announcement.
    bool shown() const { return activities.contains(LiveActivity::bluetoothDevice); }

    FakeScheduler scheduler;
    FakeBluetoothAccess access;
    FakeBluetoothBackend backend;
    ActiveLiveActivitiesManager activities;
    // Declared last so that it is destroyed first, while the collaborators it points to still
    // exist.
    std::unique_ptr<BluetoothManager> manager;
};

} // namespace

class TestBluetoothManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void symbols_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("majorClass"); // -1: unknown
        QTest::addColumn<bool>("tracked");
        QTest::addColumn<QString>("symbol");
        // The name contains both "AirPods" and "AirPods Pro"; the more specific symbol has to win.
        QTest::newRow("pro before plain") << "Work AirPods Pro" << 4 << true << "airpods.pro";
        QTest::newRow("max before plain") << "AirPods Max" << -1 << true << "airpods.max";
        QTest::newRow("plain") << "AirPods" << 4 << true << "airpods";
        QTest::newRow("magic mouse, not audio") << "Magic Mouse 2" << 5 << true << "magicmouse";
        QTest::newRow("audio without a key") << "JBL Go" << 4 << true << "headphones";
        // Neither audio nor matched by a symbol key, yet tracked because the catalogue knows the
        // name. The icon name stays empty.
        QTest::newRow("catalogue name, other class") << "Beats Flex" << 7 << true << "";
        QTest::newRow("other maker's keyboard") << "Keyboard K380" << 5 << false << "";
        // Tracking still accepts the device, but the symbol keys are case sensitive, so it gets
        // the general audio symbol.
        QTest::newRow("case matters for the symbol") << "airpods pro" << 4 << true << "headphones";
    }
    void symbols()
    {
        QFETCH(QString, name);
        QFETCH(int, majorClass);
        QFETCH(bool, tracked);
        QFETCH(QString, symbol);
        BluetoothDeviceInfo d = buds(name);
        d.majorClass = majorClass < 0 ? std::nullopt : std::optional(majorClass);
        QCOMPARE(BluetoothManager::shouldTrack(d), tracked);
        QCOMPARE(BluetoothManager::iconName(d), symbol);
        // An empty icon name is drawn as "airpods", so a tracked device without a symbol of its
        // own still shows one.
        QCOMPARE(bluetoothDeviceSymbol(BluetoothManager::iconName(d)), symbol.isEmpty() ? "airpods" : symbol);
    }

    void connectShowsOnceAndGoesFourSecondsAfterTheNewest()
    {
        BtRig rig;
        rig.running();
        Q_EMIT rig.backend.deviceConnected(buds());
        QVERIFY(rig.shown());
        QCOMPARE(rig.manager->currentMoment(), BluetoothMoment::connected);
        QCOMPARE(rig.manager->currentDeviceIcon(), QStringLiteral("airpods.pro"));
        QCOMPARE(rig.manager->currentProductId(), QStringLiteral("airpods-pro-2nd-generation"));
        Q_EMIT rig.backend.deviceConnected(buds()); // a repeated signal is not a new connection
        // The token counts presentations, which makes a silent event visible to the test: it stays
        // at 1 after the repeated connection.
        QCOMPARE(rig.manager->presentationToken(), 1);

        rig.scheduler.advance(3);
        Q_EMIT rig.backend.deviceDisconnected(buds());
        QCOMPARE(rig.manager->currentMoment(), BluetoothMoment::disconnected);
        QVERIFY(!rig.manager->currentDeviceIsConnecting());
        // The connection came at 0 s and the disconnection at 3 s. At 6.9 s the moment is still
        // up, and at 7.0 s it goes. Had the first timer survived, it would have hidden the
        // disconnection at 4 s.
        rig.scheduler.advance(3.9);
        QVERIFY(rig.shown()); // 4 s after the disconnect, not the connect
        rig.scheduler.advance(0.1);
        QVERIFY(!rig.shown());
        // A disconnect of what is not tracked changes nothing.
        Q_EMIT rig.backend.deviceDisconnected(buds());
        // One presentation for the connection and one for the disconnection; the untracked
        // disconnection adds none.
        QCOMPARE(rig.manager->presentationToken(), 2);
    }

    void startupWindowTracksSilently()
    {
        BtRig rig;
        rig.manager->initialize();
        BluetoothDeviceInfo keyboard = buds("Keyboard K380", "KB");
        keyboard.majorClass = 5;
        // Both the listing and the connection fall inside the window, so they fill the tracked set
        // without showing anything. The keyboard is left out because it fails the same tracking
        // rule as in the symbols test.
        Q_EMIT rig.backend.devicesListed({buds(), keyboard});
        Q_EMIT rig.backend.deviceConnected(buds("AirPods Max", "BB"));
        QVERIFY(!rig.shown());
        QVERIFY(rig.manager->isTracking("AA") && rig.manager->isTracking("BB") && !rig.manager->isTracking("KB"));
        // Two seconds are enough to end the window. The device was tracked silently, but its
        // disconnection is now announced.
        rig.scheduler.advance(2);
        Q_EMIT rig.backend.deviceDisconnected(buds("AirPods Max", "BB"));
        QVERIFY(rig.shown());
        // A forced moment passes the window.
        BtRig early;
        // This rig is never initialised and its clock never moves, so the preview depends on
        // neither.
        early.manager->preview(*BluetoothProduct::product("airtag"), BluetoothMoment::connected);
        QVERIFY(early.shown());
    }

    void serviceRestartRebuildsSilently()
    {
        BtRig rig;
        rig.running();
        Q_EMIT rig.backend.deviceConnected(buds());
        // Lets the connection's own moment expire, so that the final check for nothing shown
        // speaks about the listings alone.
        rig.scheduler.advance(4);
        const int token = rig.manager->presentationToken();
        BluetoothDeviceInfo gone = buds("AirPods Max", "BB");
        // A listing replaces the tracked set. The second device is added here and dropped by the
        // next listing, and neither change counts as a connection or disconnection.
        Q_EMIT rig.backend.devicesListed({buds(), gone});
        QCOMPARE(rig.manager->presentationToken(), token);
        QVERIFY(rig.manager->isTracking("BB"));
        Q_EMIT rig.backend.devicesListed({buds()});
        QVERIFY(!rig.manager->isTracking("BB"));
        QVERIFY(!rig.shown());
    }

    void budsChargeMoments()
    {
        BtRig rig;
        rig.running();
        BluetoothDeviceInfo d = buds();
        // The level at connection is the baseline. Going from 40 to 45 is a rise and begins
        // charging, 100 reports full, and a second 100 changes nothing.
        d.battery = 40;
        Q_EMIT rig.backend.deviceConnected(d);
        rig.scheduler.advance(4);
        d.battery = 45;
        Q_EMIT rig.backend.batteryChanged(d);
        QCOMPARE(rig.manager->currentMoment(), BluetoothMoment::budsCharging);
        QCOMPARE(rig.manager->currentMomentPercent(), 45);
        d.battery = 100;
        Q_EMIT rig.backend.batteryChanged(d);
        QCOMPARE(rig.manager->currentMoment(), BluetoothMoment::budsCharged);
        const int token = rig.manager->presentationToken();
        Q_EMIT rig.backend.batteryChanged(d);
        QCOMPARE(rig.manager->presentationToken(), token);
        // Headphones are not earbuds: no charge moments.
        BluetoothDeviceInfo max = buds("AirPods Max", "MM");
        max.battery = 20;
        Q_EMIT rig.backend.deviceConnected(max);
        // Taken after the connection, which has a presentation of its own. The rise from 20 to 30
        // would announce charging for earbuds.
        const int after = rig.manager->presentationToken();
        max.battery = 30;
        Q_EMIT rig.backend.batteryChanged(max);
        QCOMPARE(rig.manager->presentationToken(), after);
    }

    void homePodOncePerOutput()
    {
        BtRig rig; // the start-up window does not hold these back
        // The address property marks the output as an AirPlay sink. The model picks the product
        // here, since the description does not mention a HomePod.
        const QVariantMap props{{"device.model", "AudioAccessory5,1"},
                                {"device.description", "Kitchen"},
                                {"raop.ip", "192.0.2.7"}};
        rig.manager->handleOutputDeviceChange("raop_output.kitchen", props);
        QVERIFY(rig.shown());
        QCOMPARE(rig.manager->currentProductId(), QStringLiteral("homepod-mini-white"));
        QCOMPARE(rig.manager->currentDeviceIcon(), QStringLiteral("homepod.fill"));
        rig.manager->handleOutputDeviceChange("raop_output.kitchen", props);
        QCOMPARE(rig.manager->presentationToken(), 1);
        // Moving to another output ends the speaker's turn, so coming back to it is announced
        // again. Without this step the next call would be a repeat and the token would stay at 1.
        rig.manager->handleOutputDeviceChange("alsa_output.pci", {});
        rig.manager->handleOutputDeviceChange("raop_output.kitchen", props);
        QCOMPARE(rig.manager->presentationToken(), 2);
        // Not an AirPlay sink, or texts of the wrong type: nothing.
        QVariantMap local = props;
        local.remove("raop.ip");
        rig.manager->handleOutputDeviceChange("homepod.sink", local);
        // QVariant can convert a one-item string list to text, so a loose conversion would read
        // "HomePod" from the description and announce the speaker. Values that are not strings
        // must be ignored.
        rig.manager->handleOutputDeviceChange("raop_output.other",
                                              {{"raop.ip", "192.0.2.8"}, {"device.model", 5},
                                               {"device.description", QStringList{"HomePod"}}});
        QCOMPARE(rig.manager->presentationToken(), 2);
    }

    void previews_data()
    {
        QTest::addColumn<BluetoothMoment>("moment");
        QTest::addColumn<int>("percent");
        QTest::newRow("connected") << BluetoothMoment::connected << -1;
        QTest::newRow("case charging") << BluetoothMoment::caseCharging << 72;
        QTest::newRow("buds charged") << BluetoothMoment::budsCharged << 100;
    }
    void previews()
    {
        QFETCH(BluetoothMoment, moment);
        QFETCH(int, percent);
        BtRig rig;
        // The percent shown comes from the moment alone, as no device reading exists: 72 while
        // charging and 100 when charged.
        rig.manager->preview(*BluetoothProduct::product("airpods-4"), moment);
        // The accessor gives -1 when the moment has no percent, which lets the table use a plain
        // int column.
        QCOMPARE(rig.manager->currentMomentPercentOrNone(), percent);
        QCOMPARE(rig.manager->currentDeviceIcon(), QString());
        QVERIFY(rig.shown());
    }

    void access_data()
    {
        using A = BluetoothAccess::Authorization;
        using S = BluetoothBackend::State;
        QTest::addColumn<A>("authorization");
        QTest::addColumn<S>("state");
        QTest::addColumn<bool>("initialized");
        // With access already granted, initialisation does not depend on the radio, so even a
        // powered-off adapter succeeds.
        QTest::newRow("allowed") << A::allowedAlways << S::poweredOff << true;
        QTest::newRow("denied") << A::denied << S::poweredOn << false;
        // An undecided request is settled by the backend's state: powered on counts as granted,
        // and the other settled states in this table as failed.
        QTest::newRow("not determined, powered on") << A::notDetermined << S::poweredOn << true;
        QTest::newRow("not determined, off") << A::notDetermined << S::poweredOff << false;
        QTest::newRow("not determined, unsupported") << A::notDetermined << S::unsupported << false;
        QTest::newRow("not determined, refused") << A::notDetermined << S::unauthorized << false;
    }
    void access()
    {
        QFETCH(BluetoothAccess::Authorization, authorization);
        QFETCH(BluetoothBackend::State, state);
        QFETCH(bool, initialized);
        BtRig rig(authorization);
        // Set without a signal before initialising, so an undecided request has nothing to go on
        // and must wait.
        rig.backend.state_ = BluetoothBackend::State::unknown;
        rig.manager->initialize();
        // Before the state settles, only granted access may have finished the setup.
        QVERIFY(!rig.manager->isInitialized() || authorization == BluetoothAccess::Authorization::allowedAlways);
        rig.backend.setState(state); // the first settled state decides a waiting request
        QCOMPARE(rig.manager->isInitialized(), initialized);
        QCOMPARE(rig.manager->setupStarted(), initialized); // a failure lets a later call try again
        // Watching starts once; a refusal never reaches the daemon.
        QCOMPARE(rig.backend.starts, authorization == BluetoothAccess::Authorization::denied ? 0 : 1);
    }

    void marks_data()
    {
        QTest::addColumn<BluetoothMoment>("moment");
        QTest::addColumn<bool>("connecting");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("mark");
        QTest::newRow("connected") << BluetoothMoment::connected << true << -1 << "checkmark.circle.fill green";
        QTest::newRow("disconnected") << BluetoothMoment::disconnected << false << -1 << "xmark.circle.fill red";
        QTest::newRow("charging, no level") << BluetoothMoment::caseCharging << true << -1 << "bolt.circle.fill green";
        // A known level replaces the bolt symbol, so the symbol part is empty and the joined text
        // would start with a space.
        QTest::newRow("charging at 7") << BluetoothMoment::budsCharging << true << 7 << " green 7%";
        // Full charge has a symbol of its own, so the 40 passed in must not appear.
        QTest::newRow("charged ignores the level") << BluetoothMoment::caseCharged << true << 40 << "battery.100percent green";
        QTest::newRow("buds charged") << BluetoothMoment::budsCharged << true << 100 << "battery.100percent green";
    }
    void marks()
    {
        QFETCH(BluetoothMoment, moment);
        QFETCH(bool, connecting);
        QFETCH(int, percent);
        QFETCH(QString, mark);
        const auto m = bluetoothMomentMark(moment, connecting, percent < 0 ? std::nullopt : std::optional(percent));
        // Trimming both sides removes the space that join leaves beside an empty symbol or
        // percent.
        QCOMPARE(QStringList({m.symbol, m.colorName, m.percentText}).join(' ').trimmed(), mark.trimmed());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestBluetoothManager)
#include "test_bluetooth_manager.moc"

// The set of active live activities: what may be shown, when that is announced, the
// animation each change carries, and the queued change of one case.
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/live_activity_filter.h"
#include "live_activity_names.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// A manager over an in-memory store with the introduction done, settings delivered.
struct Rig {
    explicit Rig(bool intro = false, bool transluscent = true)
    {
        introKey().write(intro, defaults);
        GeneralSettings general;
        general.transluscent = transluscent;
        generalSettingsKey().write(general, defaults);
        manager = std::make_unique<ActiveLiveActivitiesManager>(&defaults);
        turn();
    }
    static void turn() { QCoreApplication::processEvents(); }
    QString shown() const { return names(manager->filteredActive()); }

    UserDefaults defaults;
    std::unique_ptr<ActiveLiveActivitiesManager> manager;
};

} // namespace

class TestActiveLiveActivities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filterRule_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("enabledCases"); // "default": the registered ones
        QTest::addColumn<bool>("intro");
        QTest::addColumn<QString>("shown");
        const QString all = "media,tray,calendar,updateAvailable,bluetoothDevice,batteryVisualizer,timerExpired";
        QTest::newRow("intro hides everything, the expired timer too") << all << true << "default" << true << "";
        QTest::newRow("defaults: enabled cases and the expired timer")
            << all << true << "default" << false << "media,tray,updateAvailable,timerExpired";
        QTest::newRow("defaults leave out a connected device") << "bluetoothDevice" << true << "default" << false << "";
        QTest::newRow("switched off: the expired timer only") << all << false << "default" << false << "timerExpired";
        QTest::newRow("switched off, no timer: nothing") << "media,tray" << false << "default" << false << "";
        QTest::newRow("expired timer shown though not enabled") << "timerExpired,calendar" << true << "calendar" << false
                                                                << "calendar,timerExpired";
        QTest::newRow("enabled but not active is not shown") << "tray" << true << "media,tray,calendar" << false << "tray";
    }
    void filterRule()
    {
        QFETCH(QString, active);
        QFETCH(bool, enabled);
        QFETCH(QString, enabledCases);
        QFETCH(bool, intro);
        QFETCH(QString, shown);
        LiveActivitiesSettings settings;
        settings.enabled = enabled;
        if (enabledCases != "default")
            settings.enabledLiveActivities = activities(enabledCases);
        QCOMPARE(names(filterActive(activities(active), settings, intro)), shown);
    }

    // Producers re-raising a case or lowering an absent one announce nothing.
    void onlyRealChangesAreAnnounced()
    {
        Rig rig;
        auto& m = *rig.manager;
        QSignalSpy shown(&m, &ActiveLiveActivitiesManager::filteredActiveChanged);
        QVERIFY(m.insert(LiveActivity::tray));
        QVERIFY(!m.insert(LiveActivity::tray));
        QCOMPARE(shown.size(), 1);
        // A hidden case changes the active set but not what is shown.
        QVERIFY(m.insert(LiveActivity::bluetoothDevice));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(m.remove(LiveActivity::calendar), std::nullopt);
        QCOMPARE(m.remove(LiveActivity::bluetoothDevice), LiveActivity::bluetoothDevice);
        QCOMPARE(shown.size(), 1);
        // A settings value that leaves the result as it was announces nothing either.
        auto settings = liveActivitiesSettingsKey().read(rig.defaults);
        settings.inactivityTimeoutInSecs = 30;
        liveActivitiesSettingsKey().write(settings, rig.defaults);
        rig.turn();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(rig.shown(), "tray");
    }

    // A settings value re-filters at once without animation; the end of the introduction
    // re-filters in the look spring read at that moment.
    void eachChangeCarriesItsAnimation_data()
    {
        QTest::addColumn<bool>("transluscent");
        QTest::addColumn<double>("response");
        QTest::addColumn<double>("damping");
        QTest::newRow("liquid glass") << true << 0.6 << 0.6;
        QTest::newRow("classic") << false << 0.5 << 0.85;
    }
    void eachChangeCarriesItsAnimation()
    {
        QFETCH(bool, transluscent);
        QFETCH(double, response);
        QFETCH(double, damping);
        Rig rig(/*intro*/ true, !transluscent);
        auto& m = *rig.manager;
        m.insert(LiveActivity::tray);
        m.insert(LiveActivity::calendar);
        QCOMPARE(rig.shown(), "");

        auto settings = liveActivitiesSettingsKey().read(rig.defaults);
        settings.enabledLiveActivities.insert(LiveActivity::calendar);
        liveActivitiesSettingsKey().write(settings, rig.defaults);
        GeneralSettings general;
        general.transluscent = transluscent; // read when the introduction ends, not before
        generalSettingsKey().write(general, rig.defaults);
        rig.turn();
        QCOMPARE(rig.shown(), "");

        QSignalSpy shown(&m, &ActiveLiveActivitiesManager::filteredActiveChanged);
        introKey().write(false, rig.defaults);
        rig.turn();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(rig.shown(), "tray,calendar");
        QVERIFY(m.lastAnimation().animated);
        QCOMPARE(m.lastAnimation().response(), response);
        QCOMPARE(m.lastAnimation().dampingFraction(), damping);

        settings.enabledLiveActivities.erase(LiveActivity::calendar);
        liveActivitiesSettingsKey().write(settings, rig.defaults);
        rig.turn();
        QCOMPARE(rig.shown(), "tray");
        QVERIFY(!m.lastAnimation().animated);
    }

    // Hand-edited values read as the defaults and stay as the user wrote them.
    void malformedStoredValuesReadAsDefaults_data()
    {
        QTest::addColumn<QVariant>("settings");
        QTest::addColumn<QVariant>("intro");
        QTest::newRow("unknown case") << QVariant(R"({"enabled":true,"enabledLiveActivities":["weather"]})")
                                      << QVariant(false);
        QTest::newRow("wrong types") << QVariant(R"({"enabled":"yes","enabledLiveActivities":7})") << QVariant(false);
        QTest::newRow("not JSON") << QVariant("{{") << QVariant(false);
        QTest::newRow("intro as text") << QVariant() << QVariant("false");
    }
    void malformedStoredValuesReadAsDefaults()
    {
        QFETCH(QVariant, settings);
        QFETCH(QVariant, intro);
        UserDefaults defaults;
        if (settings.isValid())
            defaults.setObject("liveActivitiesSettings", settings);
        defaults.setObject("intro", intro);
        ActiveLiveActivitiesManager m(&defaults);
        QCoreApplication::processEvents();
        m.insert(LiveActivity::bluetoothDevice);
        m.insert(LiveActivity::media);
        // Defaults: the device is hidden; a text "intro" counts as the default, showing.
        QCOMPARE(names(m.filteredActive()), intro.typeId() == QMetaType::Bool ? "media" : "");
        QCOMPARE(m.liveActivitiesSettings(), LiveActivitiesSettings{});
        if (settings.isValid())
            QCOMPARE(defaults.object("liveActivitiesSettings"), settings);
        QCOMPARE(defaults.object("intro"), intro);
    }

    // A queued change lands one turn later in the look spring and touches only its own
    // case: an insert made in between survives, and so does a case the settings hide.
    void queuedChangeTouchesOnlyItsOwnCase()
    {
        Rig rig(/*intro*/ false, /*transluscent*/ false);
        auto& m = *rig.manager;
        m.insert(LiveActivity::updateAvailable);
        m.insert(LiveActivity::bluetoothDevice);
        m.replaceActive(LiveActivity::updateAvailable, false);
        QVERIFY(m.contains(LiveActivity::updateAvailable));
        m.insert(LiveActivity::timerExpired);
        rig.turn();
        QCOMPARE(names(m.activeLiveActivities()), "bluetoothDevice,timerExpired");
        QCOMPARE(rig.shown(), "timerExpired");
        QCOMPARE(m.lastAnimation().response(), 0.5);

        // During the introduction nothing is shown, yet only the caller's case moves.
        introKey().write(true, rig.defaults);
        rig.turn();
        m.replaceActive(LiveActivity::media, true);
        rig.turn();
        QCOMPARE(names(m.activeLiveActivities()), "media,bluetoothDevice,timerExpired");
    }

    void queuedChangesFromAnotherThreadKeepTheirOrder()
    {
        Rig rig;
        auto& m = *rig.manager;
        QThread* worker = QThread::create([&m] {
            for (int i = 0; i < 50; ++i)
                m.replaceActive(LiveActivity::media, i % 2 == 0);
            m.replaceActive(LiveActivity::tray, true);
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QTRY_VERIFY(m.contains(LiveActivity::tray));
        QVERIFY(!m.contains(LiveActivity::media)); // the last call for media lowered it
    }
};

TARVIK_TEST_GUILESS_MAIN(TestActiveLiveActivities)
#include "test_active_live_activities.moc"

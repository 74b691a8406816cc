// The process-wide objects the start-up makes and installs: one of each, shared by the
// environment outside any panel and every panel's environment.
#include "app/shared_instances.h"
#include "hud/volume_and_brightness_listener.h"
#include "hud/volume_monitor.h"
#include "live-activities/active_live_activities_manager.h"
#include "panel/panel_environment.h"
#include "test_services.h"

#include <QTest>

using namespace tarvik;
using tarvik::testing::TestServices;

class SharedInstancesTest : public QObject {
    Q_OBJECT
    TestServices services_;

private Q_SLOTS:
    void madeOnceAndSharedByEveryEnvironment()
    {
        // The pointers below are taken after this first call and compared after a second one, so
        // the test is about identity: had the second call built new objects, equal contents would
        // not hide it.
        installSharedInstances(Services::current());
        PanelEnvironment& outside = PanelEnvironment::defaultEnvironment();
        ActiveLiveActivitiesManager* activities = &ActiveLiveActivitiesManager::shared();
        VolumeMonitor* volume = &VolumeMonitor::shared();
        VolumeAndBrightnessListener* listener = &VolumeAndBrightnessListener::shared();

        // Later calls keep what the first one made.
        installSharedInstances(Services::current());
        QCOMPARE(&PanelEnvironment::defaultEnvironment(), &outside);
        QCOMPARE(&ActiveLiveActivitiesManager::shared(), activities);
        QCOMPARE(&VolumeMonitor::shared(), volume);
        QCOMPARE(&VolumeAndBrightnessListener::shared(), listener);

        PanelEnvironment panel(services_.defaults.get(), panelEnvironmentDefaults());
        // The null check has to come before the comparisons, which would also hold with null on
        // both sides.
        QVERIFY(outside.tarvik() && outside.tray() && outside.expandedNoteManager() && outside.welkorManager());
        QCOMPARE(panel.tarvik(), outside.tarvik());
        QCOMPARE(panel.tray(), outside.tray());
        QCOMPARE(panel.expandedNoteManager(), outside.expandedNoteManager());
        QCOMPARE(panel.welkorManager(), outside.welkorManager());
        // An exact match of two clock readings is possible because the panel takes its time from
        // the test services' scheduler, not from the system clock.
        QCOMPARE(panel.getNow(), services_.scheduler.wallNow());
    }
};

TARVIK_TEST_MAIN(SharedInstancesTest)
#include "test_shared_instances.moc"

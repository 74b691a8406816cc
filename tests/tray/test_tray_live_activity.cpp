// The tray's live activity follows its files in the shared set, whatever the settings
// show: a tray emptied while its case is hidden does not come back as "0" later.
#include "live-activities/active_live_activities_manager.h"
#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"
#include "tray/tray_file.h"
#include "tray/tray_live_activity.h"
#include "tray_fixture.h"

#include <QtTest>

using namespace tarvik;
using namespace tarvik::testing;

class TestTrayLiveActivity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void raisedExactlyWhileTheTrayHoldsFiles()
    {
        UserDefaults defaults;
        introKey().write(false, defaults);
        LiveActivitiesSettings settings;
        settings.enabledLiveActivities = {LiveActivity::media};
        liveActivitiesSettingsKey().write(settings, defaults);
        ActiveLiveActivitiesManager activities(&defaults);
        QCoreApplication::processEvents();
        TrayLiveActivity activity(activities);

        TrayWorld w;
        TrayContext context = w.context();
        context.activity = &activity;
        Tray tray(std::move(context));
        QSignalSpy loaded(&tray, &Tray::loadFinished);
        QVERIFY(loaded.wait(5000));

        w.add(tray, {w.source("a.txt")});
        QVERIFY(activities.contains(LiveActivity::tray));
        QVERIFY(activities.filteredActive().empty()); // hidden by the settings

        tray.removeFile(tray.files().front());
        QVERIFY(!tray.hasFiles());
        QVERIFY(!activities.contains(LiveActivity::tray));

        settings.enabledLiveActivities.insert(LiveActivity::tray);
        liveActivitiesSettingsKey().write(settings, defaults);
        QCoreApplication::processEvents();
        QVERIFY(activities.filteredActive().empty());
    }
};

TARVIK_TEST_GUILESS_MAIN(TestTrayLiveActivity)
#include "test_tray_live_activity.moc"

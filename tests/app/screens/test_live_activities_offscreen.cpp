// Every panel of a run on three screens shows the halves of a raised live activity.
#include "app/shared_instances.h"
#include "app/display_kit.h"
#include "app/windows_manager.h"
#include "live-activities/active_live_activities_manager.h"
#include "live-activities/views/live_activity_half_model.h"
#include "platform/screen_provider.h"
#include "settings-model/settings_keys.h"
#include "panel/panel_environment.h"
#include "test_services.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <algorithm>

using namespace tarvik;
using tarvik::testing::TestServices;

// Three panels are built from one manager, a live activity is raised once in the shared activities
// manager, and the left and right half of each panel are expected to pick it up. Widths are
// recorded before the activity is raised, because the final check depends on how wide each notch
// was at rest.
class LiveActivitiesOffscreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPanelShowsTheHalves()
    {
        QCOMPARE(QGuiApplication::screens().size(), 3);
        TestServices services;
        // Declared before the manager and so destroyed after it; the installed services hold just
        // a pointer to it.
        QtScreenProvider screens;
        Services s = Services::current();
        s.screens = &screens;
        Services::install(s);
        installSharedInstances(s);
        // Written before the manager builds its panels, so they start with the introduction
        // already off.
        introKey().write(false, *services.defaults);

        WindowsManager manager;
        QCOMPARE(manager.displayKits().size(), std::size_t(3));
        std::vector<std::pair<QQuickItem*, double>> notches;
        for (const auto& kit : manager.displayKits()) {
            QQuickItem* notch = kit->rootView->findChild<QQuickItem*>("notch");
            notches.emplace_back(notch, notch->width());
        }
        auto& activities = ActiveLiveActivitiesManager::shared();
        activities.withLookSpring([&] { activities.insert(LiveActivity::timerExpired); });
        for (std::size_t i = 0; i < notches.size(); ++i) {
            const auto& kit = manager.displayKits()[i];
            for (const char* side : {"liveActivityLeft", "liveActivityRight"}) {
                auto* view = kit->rootView->findChild<QQuickItem*>(side);
                QVERIFY(view);
                QTRY_COMPARE(view->property("model").value<LiveActivityHalfModel*>()->chosenName(), "timerExpired");
            }
            // The closed notch grows by both columns; a handle already wide enough keeps its width.
            const double notchWidth = kit->environment->notchSize().width();
            // With a closed notch of 200, a handle that was 180 wide must reach 270, while one
            // that was 300 stays at 300. The check polls because the width may still be moving.
            QTRY_COMPARE(notches[i].first->width(), std::max(notches[i].second, notchWidth + 70));
        }
        // The activities manager is shared, so the raised activity would otherwise outlive this
        // test.
        activities.remove(LiveActivity::timerExpired);
    }
};

TARVIK_TEST_MAIN(LiveActivitiesOffscreenTest)
#include "test_live_activities_offscreen.moc"

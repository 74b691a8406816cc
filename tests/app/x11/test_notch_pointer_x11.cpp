// The running panel's notch under real X input: a click opens it, hovering opens it when
// the settings say so, leaving closes it, clicks beside it reach the window below, and a
// secondary click offers its menu.
#include "running_panels.h"
#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "panel/panel_environment.h"
#include "panel/tarvik_state.h"
#include "app/windows_manager.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/linux/x11/x11_focus_backend.h"
#include "platform/linux/x11/x11_global_input_monitor.h"
#include "platform/linux/x11/x11_input_region.h"
#include "platform/linux/x11/x11_panel_window_hints.h"
#include "platform/linux/x11_test_support.h"
#include "platform/scheduler.h"
#include "platform/screen_provider.h"
#include "settings-model/general_settings.h"
#include "settings-model/settings_keys.h"
#include "test_services.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <memory>

using namespace tarvik;
using namespace tarvik::testing;
using Mode = TarvikState::NotchMode;

namespace {

constexpr int kTimeout = 10000;

} // namespace

class NotchPointerX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickHoverAndLeave();
    void secondaryClickOffersTheMenu();
};

void NotchPointerX11Test::clickHoverAndLeave()
{
    RunningPanels run;
    // The first-run introduction would take the clicks this test makes.
    introKey().write(false, *run.services.defaults);
    QCOMPARE(run.manager->displayKits().size(), std::size_t(1));
    QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
    const QRectF closed = run.notchRect();
    QVERIFY(closed.height() >= 2);
    const QPointF away(closed.center().x(), 800); // below the panel window
    const QPointF beside(closed.left() - 60, closed.center().y());
    QVERIFY(run.moveTo(away));

    // Beside the closed notch, clicks reach the window below.
    QVERIFY(run.clickAt(beside));
    QTRY_COMPARE_WITH_TIMEOUT(run.below->presses(), 1, kTimeout);

    // Over the notch with hover opening off, the notch only shows the hover.
    QVERIFY(run.moveTo(closed.center()));
    QTRY_VERIFY_WITH_TIMEOUT(run.model()->hovering(), kTimeout);
    // The hover is shown in place of opening, in the same step: the choice is made.
    QCOMPARE(run.state().mode(), Mode::closed);

    // A click opens the Nook; the hover areas follow the bigger notch.
    QVERIFY(run.clickAt(closed.center()));
    QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), Mode::nook, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(run.notchRect().height() > closed.height(), kTimeout);
    QVERIFY(run.model()->hover().openHoverRect());
    // The open area hangs from the screen's top, which lies a point below the panel's.
    QVERIFY(run.model()->hover().openHoverRect()->rect.contains(run.notchRect().adjusted(0, 1, 0, 0)));
    QCOMPARE(run.state().openGlassScreenRect(), std::optional<QRectF>(run.model()->hover().openHoverRect()->rect));
    QCOMPARE(run.below->presses(), 1);

    // Leaving closes it, back to the closed areas.
    QVERIFY(run.moveTo(away));
    QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), Mode::closed, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!run.model()->hover().openHoverRect(), kTimeout);
    QVERIFY(!run.model()->hovering());
    QVERIFY(!run.state().openGlassScreenRect());

    // With hover opening on, arriving over the notch opens it and leaving closes it.
    GeneralSettings general = generalSettingsKey().read(userDefaults());
    general.alwaysOpenNotchOnHover = true;
    QVERIFY(generalSettingsKey().write(general, userDefaults()));
    QTRY_VERIFY_WITH_TIMEOUT(run.kit().environment->generalSettings().alwaysOpenNotchOnHover, kTimeout);
    QVERIFY(run.moveTo(closed.center()));
    QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), Mode::nook, kTimeout);
    QVERIFY(run.moveTo(away));
    QTRY_COMPARE_WITH_TIMEOUT(run.state().mode(), Mode::closed, kTimeout);

    // Clicks beside the notch still reach the window below, and the panel stays closed.
    QTRY_VERIFY_WITH_TIMEOUT(!run.panel()->takesInputAt(beside), kTimeout);
    QVERIFY(run.clickAt(beside));
    QTRY_COMPARE_WITH_TIMEOUT(run.below->presses(), 2, kTimeout);
    // The press went below, so the panel had none; what the program heard of it has
    // arrived once Qt's own round trip returns.
    run.settle();
    QCOMPARE(run.state().mode(), Mode::closed);

    // Switched off on screens without a notch (this one has none), the notch lets every
    // click through, its own spot included.
    general.enableOnNonNotchScreens = false;
    QVERIFY(generalSettingsKey().write(general, userDefaults()));
    QTRY_COMPARE_WITH_TIMEOUT(run.model()->notchState(), NotchState::disabled, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!run.panel()->takesInputAt(closed.center()), kTimeout);
    QVERIFY(run.clickAt(closed.center()));
    QTRY_COMPARE_WITH_TIMEOUT(run.below->presses(), 3, kTimeout);
    QCOMPARE(run.state().mode(), Mode::closed);
}

void NotchPointerX11Test::secondaryClickOffersTheMenu()
{
    RunningPanels run;
    QVERIFY(QTest::qWaitForWindowExposed(run.panel()));
    const QRectF closed = run.notchRect();
    QVERIFY(run.moveTo(QPointF(closed.center().x(), 800)));
    QSignalSpy settings(run.manager.get(), &WindowsManager::settingsRequested);

    // Near the handle's right end: the menu opens there, beside the bead the hover swells.
    QVERIFY(run.clickAt(QPointF(closed.right() - 4, closed.center().y()), 3));
    QTRY_VERIFY_WITH_TIMEOUT(run.manager->isTrackingContextMenu(), kTimeout);
    QQuickItem* open = nullptr;
    QQuickItem* quit = nullptr;
    for (QQuickItem* item : run.kit().rootView->findChildren<QQuickItem*>()) {
        if (item->property("text").toString() == QLatin1String("Open Settings"))
            open = item;
        else if (item->property("text").toString() == QLatin1String("Quit TARVIK!"))
            quit = item;
    }
    QVERIFY(open && quit);
    QTRY_VERIFY_WITH_TIMEOUT(open->isVisible() && open->height() > 0, kTimeout);
    // "Open Settings" sits above "Quit TARVIK!".
    QVERIFY(open->mapToScene(QPointF()).y() < quit->mapToScene(QPointF()).y());

    // The menu is drawn outside the notch and still takes the click.
    const QPointF item = run.panel()->mapToGlobal(open->mapToScene(QPointF(open->width() / 2, open->height() / 2)));
    QVERIFY(!run.notchRect().contains(item));
    QVERIFY(run.moveTo(item));
    QTRY_VERIFY_WITH_TIMEOUT(run.model()->hover().mousePassthrough(), kTimeout);
    QVERIFY(run.panel()->takesInputAt(item));
    QVERIFY(run.clickAt(item));
    QTRY_COMPARE_WITH_TIMEOUT(settings.count(), 1, kTimeout);
    QCOMPARE(settings.at(0).at(0).toString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!run.manager->isTrackingContextMenu(), kTimeout);
    QCOMPARE(run.below->presses(), 0);
    QCOMPARE(run.state().mode(), Mode::closed);

    // Once the menu is gone, clicks where it was reach the window below again.
    QTRY_VERIFY_WITH_TIMEOUT(!run.panel()->takesInputAt(item), kTimeout);
    QVERIFY(run.clickAt(item));
    QTRY_COMPARE_WITH_TIMEOUT(run.below->presses(), 1, kTimeout);
}

TARVIK_TEST_MAIN(NotchPointerX11Test)
#include "test_notch_pointer_x11.moc"

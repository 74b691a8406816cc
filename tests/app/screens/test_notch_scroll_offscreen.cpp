// Two-finger scrolling over the notch of an assembled panel opens it: smooth, phase-less
// wheel events (as X11 delivers a touchpad) become a scrub that commits.
#include "app/shared_instances.h"
#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "panel/tarvik_state.h"
#include "app/windows_manager.h"
#include "platform/screen_provider.h"
#include "settings-model/settings_keys.h"
#include "notch/input/notch_input_item.h"
#include "notch/input/scroll_gesture_tracker.h"
#include "test_services.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

using namespace tarvik;
using tarvik::testing::TestServices;

class NotchScrollOffscreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrollingDownOverTheNotchOpensIt()
    {
        TestServices services;
        QtScreenProvider screens;
        Services s = Services::current();
        s.screens = &screens;
        Services::install(s);
        installSharedInstances(s);
        introKey().write(false, userDefaults()); // the introduction takes gestures for itself
        {
            WindowsManager manager;
            const auto& kit = manager.displayKits().front();
            ForceFocusableWindow* window = kit->window.get();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            auto* input = kit->rootView->findChild<QQuickItem*>(QStringLiteral("notchInput"));
            QVERIFY(input);
            const QPointF at = input->mapToScene(QPointF(input->width() / 2, input->height() / 2));
            QCOMPARE(kit->tarvik->mode(), TarvikState::NotchMode::closed);

            // Fingers moving down pull the notch open past halfway; small steps, no phase, as on X11.
            for (int i = 0; i < 80; ++i) {
                QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -24), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(window, &wheel);
                services.scheduler.advance(0.008);
                QCoreApplication::processEvents();
            }
            QVERIFY(qobject_cast<NotchInputItem*>(input)->tracker().capturing());
            services.scheduler.advance(0.5); // the idle gap ends the gesture
            for (int i = 0; i < 20; ++i) {
                QCoreApplication::processEvents();
                services.scheduler.advance(0.1);
            }
            QCOMPARE(kit->tarvik->mode(), TarvikState::NotchMode::nook);
        }
        Services::install(s);
    }
};

TARVIK_TEST_MAIN(NotchScrollOffscreenTest)
#include "test_notch_scroll_offscreen.moc"

// The running panels on a real X server: clicks beside the notch reach the window below,
// clicks on the notch reach the panel.
#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "app/windows_manager.h"
#include "platform/linux/x11/x11_focus_backend.h"
#include "platform/linux/x11/x11_global_input_monitor.h"
#include "platform/linux/x11/x11_input_region.h"
#include "platform/linux/x11/x11_panel_window_hints.h"
#include "platform/linux/x11_test_support.h"
#include "platform/scheduler.h"
#include "platform/screen_provider.h"
#include "test_services.h"

#include <QQuickItem>

using namespace tarvik;
using namespace tarvik::testing;

namespace {

// Counts the presses Qt delivers to a window.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

class PanelsX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clicksPassThroughBesideTheNotchOnly()
    {
        TestServices services;
        QtScheduler scheduler;
        QtScreenProvider screens;
        x11::X11FocusBackend focus;
        x11::X11InputRegion region;
        x11::X11PanelWindowHints hints;
        x11::X11GlobalInputMonitor monitor;
        Services s = Services::current();
        s.scheduler = &scheduler;
        s.screens = &screens;
        s.focusBackend = &focus;
        s.inputRegion = &region;
        s.panelHints = &hints;
        s.inputMonitor = &monitor;
        Services::install(s);

        XConnection x;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Another program's window under the top of the screen.
        ForeignWindow below(x, QRect(nativeFromLogical(screen.topLeft()), nativeFromLogical({screen.width(), 300})));

        WindowsManager manager;
        QCOMPARE(manager.displayKits().size(), std::size_t(1));
        ForceFocusableWindow* panel = manager.displayKits()[0]->window.get();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        auto* notch = manager.displayKits()[0]->rootView->findChild<QQuickItem*>("notch");
        QVERIFY(notch);
        const QRectF notchRect = notch->mapRectToScene(QRectF(0, 0, notch->width(), notch->height()));
        QVERIFY(notchRect.height() >= 2);
        PressCounter counter;
        panel->installEventFilter(&counter);
        syncQt();

        // Beside the notch: the window below takes the click.
        const QPoint beside = panel->mapToGlobal(QPointF(notchRect.left() - 60, notchRect.center().y())).toPoint();
        QVERIFY(xdotool(at(nativeFromLogical(beside)) << "click" << "1"));
        QTRY_COMPARE(below.presses(), 1);
        QCOMPARE(counter.presses, 0);

        // On the notch: the panel takes it and the window below gets nothing.
        const QPoint on = panel->mapToGlobal(notchRect.center()).toPoint();
        QVERIFY(xdotool(at(nativeFromLogical(on)) << "click" << "1"));
        QTRY_COMPARE(counter.presses, 1);
        QTest::qWait(100);
        QCOMPARE(below.presses(), 1);
    }
};

QTEST_MAIN(PanelsX11Test)
#include "test_panels_x11.moc"

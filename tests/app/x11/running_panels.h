#pragma once

// The program's panels assembled by the window manager on real X services, over another
// client's window that covers the top of the screen.
#include "app/display_kit.h"
#include "app/force_focusable_window.h"
#include "app/shared_instances.h"
#include "panel/tarvik_state.h"
#include "app/windows_manager.h"
#include "notch/interaction/notch_view_model.h"
#include "platform/linux/x11/x11_drag_pasteboard.h"
#include "platform/linux/x11/x11_focus_backend.h"
#include "platform/linux/x11/x11_global_input_monitor.h"
#include "platform/linux/x11/x11_input_region.h"
#include "platform/linux/x11/x11_panel_window_hints.h"
#include "platform/linux/posix_file_ops.h"
#include "platform/linux/x11_test_support.h"
#include "platform/scheduler.h"
#include "platform/screen_provider.h"
#include "test_services.h"

#include <QQuickItem>

#include <functional>
#include <memory>

namespace tarvik::testing {

struct RunningPanels {
    // `more` adds services of the test's own before the program's shared objects are made.
    explicit RunningPanels(const std::function<void(Services&)>& more = {})
    {
        Services s = Services::current();
        s.scheduler = &scheduler;
        s.screens = &screens;
        s.focusBackend = &focus;
        s.inputRegion = &region;
        s.panelHints = &hints;
        s.inputMonitor = &monitor;
        s.fileOps = &fileOps;
        s.dragPasteboard = &pasteboard;
        if (more)
            more(s);
        Services::install(s);
        installSharedInstances(s);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        below = std::make_unique<ForeignWindow>(
            x, QRect(nativeFromLogical(screen.topLeft()), nativeFromLogical({screen.width(), 300})));
        manager = std::make_unique<WindowsManager>();
    }

    WindowsManager::DisplayKit& kit() const { return *manager->displayKits().at(0); }
    ForceFocusableWindow* panel() const { return kit().window.get(); }
    TarvikState& state() const { return *kit().tarvik; }
    QQuickItem* find(const char* name) const { return kit().rootView->findChild<QQuickItem*>(name); }
    NotchViewModel* model() const
    {
        return qvariant_cast<NotchViewModel*>(find("notchView")->property("viewModel"));
    }
    // Where the notch is drawn now, in global logical coordinates.
    QRectF notchRect() const
    {
        QQuickItem* notch = find("notch");
        return notch->mapRectToScene(QRectF(0, 0, notch->width(), notch->height()))
            .translated(panel()->position());
    }

    bool moveTo(QPointF global) const
    {
        const bool ok = xdotool(at(nativeFromLogical(global.toPoint())));
        syncQt();
        return ok;
    }
    // Qt's round trip to the server, then what it read delivered.
    void settle() const
    {
        syncQt();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    bool clickAt(QPointF global, int button = 1) const
    {
        return xdotool(at(nativeFromLogical(global.toPoint())) << "click" << QString::number(button));
    }

    // The services stay alive until exit, as the program's do: process-wide objects made
    // while one test function ran (the media manager, say) keep using them in the next.
    struct Kept {
        TestServices services;
        QtScheduler scheduler;
        QtScreenProvider screens;
        x11::X11FocusBackend focus;
        x11::X11InputRegion region;
        x11::X11PanelWindowHints hints;
        x11::X11GlobalInputMonitor monitor;
        x11::X11DragPasteboard pasteboard;
        linux_platform::PosixFileOps fileOps;
    };
    Kept& kept = *new Kept;
    TestServices& services = kept.services;
    QtScheduler& scheduler = kept.scheduler;
    QtScreenProvider& screens = kept.screens;
    x11::X11FocusBackend& focus = kept.focus;
    x11::X11InputRegion& region = kept.region;
    x11::X11PanelWindowHints& hints = kept.hints;
    x11::X11GlobalInputMonitor& monitor = kept.monitor;
    x11::X11DragPasteboard& pasteboard = kept.pasteboard;
    linux_platform::PosixFileOps& fileOps = kept.fileOps;
    XConnection x;
    std::unique_ptr<ForeignWindow> below;
    std::unique_ptr<WindowsManager> manager;
};


} // namespace tarvik::testing

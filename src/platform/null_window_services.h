#pragma once

#include "platform/focus_backend.h"
#include "platform/global_input_monitor.h"
#include "platform/input_region.h"
#include "platform/panel_window_hints.h"

#include <QGuiApplication>
#include <QWindow>

namespace tarvik {

// Window services for platforms without a window system of their own (the offscreen
// platform of tests and headless runs): focus follows Qt, regions are not shaped, and no
// input arrives from outside the program.
class NullFocusBackend final : public FocusBackend {
public:
    void claimKey(QWindow* window) override
    {
        window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        window->requestActivate();
    }
    void handBack(QWindow* window) override { window->setFlag(Qt::WindowDoesNotAcceptFocus, true); }
    bool isKey(const QWindow* window) const override { return window && window->isActive(); }
    Qt::MouseButtons pressedButtons() const override { return QGuiApplication::mouseButtons(); }
};

class NullInputRegion final : public InputRegion {
public:
    void setInputRegion(QWindow*, const QRegion&) override {}
    void setInputPolygon(QWindow*, const QPolygonF&) override {}
    void setInputEverywhere(QWindow*) override {}
    void setInputNowhere(QWindow*) override {}
    void setBoundingRegion(QWindow*, const QRegion&) override {}
    void clearBoundingRegion(QWindow*) override {}
    bool compositingManagerRunning(const QScreen*) const override { return true; }
};

class NullPanelWindowHints final : public PanelWindowHints {
public:
    void apply(QWindow* window) override
    {
        window->setFlags(window->flags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                         | Qt::WindowDoesNotAcceptFocus);
    }
};

class NullGlobalInputMonitor final : public GlobalInputMonitor {
public:
    using GlobalInputMonitor::GlobalInputMonitor;
    void setWatchingButtons(bool) override {}
    void setWatchingMotion(bool) override {}
};

} // namespace tarvik

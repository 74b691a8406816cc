/*
 * Passes the notch's state on to the QML view and keeps the window's click area current. A change
 * of the model's area, the window's position or size, or the menu state leads to updateHitArea,
 * which computes the area afresh from all of them.
 */
#include "app/notch_panel_bridge.h"

#include "app/force_focusable_window.h"
#include "app/windows_manager.h"
#include "notch/interaction/notch_view_model.h"

#include <QCoreApplication>

namespace tarvik {

// The window is the parent, so the bridge is deleted with it. No area is set here: that waits for
// the first change or a direct call.
NotchPanelBridge::NotchPanelBridge(WindowsManager& manager, ForceFocusableWindow& window, NotchViewModel& model)
    : QObject(&window), manager_(&manager), window_(&window), model_(&model)
{
    // Signal to signal: this one notification refreshes both QML properties.
    connect(&model, &NotchViewModel::notchStateChanged, this, &NotchPanelBridge::notchStateChanged);
    connect(&model, &NotchViewModel::hitAreaChanged, this, &NotchPanelBridge::updateHitArea);
    connect(&window, &QWindow::xChanged, this, &NotchPanelBridge::updateHitArea);
    connect(&window, &QWindow::yChanged, this, &NotchPanelBridge::updateHitArea);
    connect(&window, &QWindow::widthChanged, this, &NotchPanelBridge::updateHitArea);
    connect(&window, &QWindow::heightChanged, this, &NotchPanelBridge::updateHitArea);
}

bool NotchPanelBridge::disableTarvik() const
{
    return model_ && model_->notchState() == NotchState::disabled;
}

bool NotchPanelBridge::fineTuning() const
{
    return model_
        && (model_->notchState() == NotchState::fineTuningWidth || model_->notchState() == NotchState::fineTuningHeight);
}

void NotchPanelBridge::setMenuTracking(bool tracking)
{
    // A repeated value is dropped, so the manager sees begin and end calls strictly in turn.
    if (tracking == menuTracking_)
        return;
    menuTracking_ = tracking;
    if (manager_) {
        if (tracking)
            manager_->menuDidBeginTracking();
        else
            manager_->menuDidEndTracking();
    }
    updateHitArea();
}

void NotchPanelBridge::quit()
{
    // Not quit(): an open note window would refuse its close and so cancel it.
    QCoreApplication::exit(0);
}

void NotchPanelBridge::updateHitArea()
{
    if (!window_ || !model_)
        return;
    // The model's area is in screen coordinates and the window wants its own: with the window at
    // (100, 0), the point (150, 10) becomes (50, 10).
    if (menuTracking_)
        window_->setHitArea(QPolygonF(QRectF(QPointF(0, 0), window_->size())));
    else
        window_->setHitArea(model_->hitArea().translated(-QPointF(window_->position())));
}

} // namespace tarvik

/*
 * Folds the item's visibility, its window's visibility and the minimised state into one flag, and
 * signals only when that flag flips. Scene changes, window signals and the end of construction all
 * lead to update(), which works the flag out afresh.
 */
#include "pane_presence.h"

#include "platform/scheduler.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace tarvik {

PanePresence::PanePresence(QQuickItem* parent) : QQuickItem(parent) {}

QObject* PanePresence::scheduler() const
{
    return scheduler_;
}

void PanePresence::setScheduler(QObject* scheduler)
{
    auto* s = qobject_cast<Scheduler*>(scheduler);
    // An object that is not a Scheduler counts as none, and the focus is then cleared through Qt's
    // own event queue.
    if (s == scheduler_)
        return;
    scheduler_ = s;
    Q_EMIT schedulerChanged();
}

void PanePresence::clearKeyboardFocus()
{
    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    if (!window)
        return;
    // Out of every focus scope up to the window's root.
    for (QQuickItem* item = window->activeFocusItem(); item && item != window->contentItem();
         item = window->activeFocusItem()) {
        item->setFocus(false);
        // Clearing an item inside a focus scope can hand focus to the scope, hence the loop. If
        // focus does not move at all, this ends what would be an endless loop.
        if (window->activeFocusItem() == item)
            break;
    }
}

void PanePresence::componentComplete()
{
    QQuickItem::componentComplete();
    // Only now are the handlers of the pane connected to hear the first appearance.
    update();
}

void PanePresence::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        watchWindow(data.window);
    if ((change == ItemSceneChange || change == ItemVisibleHasChanged) && isComponentComplete())
        update();
}

void PanePresence::watchWindow(QQuickWindow* window)
{
    // A former window must no longer trigger update() once the item has moved to another one.
    disconnect(visibleConnection_);
    disconnect(stateConnection_);
    window_ = window;
    if (!window)
        return;
    visibleConnection_ = connect(window, &QWindow::visibleChanged, this, &PanePresence::update);
    stateConnection_ = connect(window, &QWindow::windowStateChanged, this, &PanePresence::update);
}

void PanePresence::update()
{
    const bool shown = isVisible() && window_ && window_->isVisible()
                       && !(window_->windowStates() & Qt::WindowMinimized);
    if (shown == shown_)
        return;
    // Set before the signals, so their handlers read the new state.
    shown_ = shown;
    Q_EMIT shownChanged();
    if (!shown) {
        Q_EMIT disappeared();
        return;
    }
    Q_EMIT appeared();
    if (!clearsFocus_)
        return;
    // Put off until after the appeared() handlers, so focus they hand out is cleared too.
    if (scheduler_)
        scheduler_->after(0, this, &PanePresence::clearKeyboardFocus);
    else
        QMetaObject::invokeMethod(this, &PanePresence::clearKeyboardFocus, Qt::QueuedConnection);
}

} // namespace tarvik

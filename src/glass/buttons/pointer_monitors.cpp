/*
 * Hands mouse events to registered handlers from two sources: an event filter on the application
 * and the desktop's input monitor. The map of entries is the shared state, and both hooks are
 * derived from it, so each change to the map is followed by updateHooks. Events from either source
 * are turned into one event type and go through dispatch, which picks the handlers by source and
 * kind.
 */
#include "pointer_monitors.h"

#include "platform/global_input_monitor.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

#include <vector>

namespace tarvik {

QtPointerMonitors::QtPointerMonitors(GlobalInputMonitor* global) : global_(global) {}

void QtPointerMonitors::setGlobalMonitor(GlobalInputMonitor* global)
{
    if (global == global_)
        return;
    // Monitors of the old one are dropped: nothing watches the desktop through it any more.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.global)
            it = entries_.erase(it);
        else
            ++it;
    }
    // Runs while global_ is still the old monitor, so that its motion watch and connections are
    // released on it and not on the new one.
    updateHooks();
    global_ = global;
}

QtPointerMonitors::~QtPointerMonitors()
{
    // With the map empty, updateHooks finds neither kind wanted and takes down the hooks.
    entries_.clear();
    updateHooks();
}

PointerMonitors::Token QtPointerMonitors::addLocal(int kinds, Handler handler)
{
    const Token t = next_++;
    entries_[t] = {kinds, std::move(handler), false};
    updateHooks();
    return t;
}

PointerMonitors::Token QtPointerMonitors::addGlobal(int kinds, Handler handler)
{
    // Tokens are counted up from 1, so 0 can stand for a monitor that was not installed.
    if (!global_)
        return 0;
    const Token t = next_++;
    entries_[t] = {kinds, std::move(handler), true};
    updateHooks();
    return t;
}

void QtPointerMonitors::remove(Token token)
{
    if (entries_.erase(token))
        updateHooks();
}

void QtPointerMonitors::updateHooks()
{
    bool local = false, global = false;
    for (const auto& [token, e] : entries_)
        (e.global ? global : local) = true;

    // The flag limits the work to the first local entry and the last. Without an application
    // object it stays as it was, so a later call tries again.
    if (local != filtering_ && QCoreApplication::instance()) {
        if (local)
            QCoreApplication::instance()->installEventFilter(this);
        else
            QCoreApplication::instance()->removeEventFilter(this);
        filtering_ = local;
    }
    if (global != holdingMotion_ && global_) {
        if (global) {
            global_->setWatchingMotion(true);
            // Desktop events leave window null and windowPos at its default; handlers can rely on
            // globalPos alone.
            const auto send = [this](PointerMonitorEvent::Kind kind, QPoint pos) {
                PointerMonitorEvent e;
                e.kind = kind;
                e.globalPos = pos;
                dispatch(true, e);
            };
            globalConnections_ << connect(global_, &GlobalInputMonitor::mouseMoved, this, [send](QPoint p) {
                send(PointerMonitorEvent::moved, p);
            });
            // Global handlers get moved and leftUp from these two connections. No leftDragged is
            // sent to them, even if their kinds ask for it.
            globalConnections_ << connect(global_, &GlobalInputMonitor::mouseUp, this,
                                          [send](QPoint p, Qt::MouseButton b) {
                                              if (b == Qt::LeftButton)
                                                  send(PointerMonitorEvent::leftUp, p);
                                          });
        } else {
            global_->setWatchingMotion(false);
            for (const auto& c : std::as_const(globalConnections_))
                disconnect(c);
            globalConnections_.clear();
        }
        holdingMotion_ = global;
    }
}

void QtPointerMonitors::dispatch(bool global, const PointerMonitorEvent& e)
{
    // A handler may add or remove monitors: call a snapshot of those interested now.
    std::vector<Token> tokens;
    for (const auto& [token, entry] : entries_) {
        if (entry.global == global && (entry.kinds & e.kind))
            tokens.push_back(token);
    }
    for (Token t : tokens) {
        // Looked up again by token, as an earlier handler in this round may have removed it.
        const auto it = entries_.find(t);
        if (it != entries_.end()) {
            // Called through a copy: a handler that removes its own entry would otherwise destroy
            // the function while it runs.
            const Handler handler = it->second.handler;
            handler(e);
        }
    }
}

bool QtPointerMonitors::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    // Mouse events reach the window first, then its items: take each once, at the window.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    PointerMonitorEvent e;
    e.window = window;
    e.windowPos = mouse->scenePosition();
    e.globalPos = mouse->globalPosition();
    if (type == QEvent::MouseButtonRelease) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        e.kind = PointerMonitorEvent::leftUp;
    } else {
        // A release is told by the button that changed, a move by the buttons still held.
        e.kind = (mouse->buttons() & Qt::LeftButton) ? PointerMonitorEvent::leftDragged : PointerMonitorEvent::moved;
    }
    dispatch(false, e);
    return false;
}

} // namespace tarvik

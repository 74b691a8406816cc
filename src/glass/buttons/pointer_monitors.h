#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <map>

class QWindow;

namespace tarvik {

class GlobalInputMonitor;

// A mouse event seen by a monitor. Local events carry their window and the position in it;
// events of other programs carry only the global position.
struct PointerMonitorEvent {
    enum Kind { leftUp = 1, leftDragged = 2, moved = 4 };
    Kind kind = moved;
    QWindow* window = nullptr;
    QPointF windowPos;
    QPointF globalPos;
};

// Watches mouse events without taking them: local monitors see this program's events
// (which pass on unchanged), global ones those of the whole desktop.
class PointerMonitors {
public:
    using Handler = std::function<void(const PointerMonitorEvent&)>;
    using Token = int; // 0: not installed
    virtual ~PointerMonitors() = default;
    // `kinds` is a set of PointerMonitorEvent::Kind bits.
    virtual Token addLocal(int kinds, Handler handler) = 0;
    virtual Token addGlobal(int kinds, Handler handler) = 0;
    virtual void remove(Token token) = 0;
};

// The application's event filter for local monitors; the desktop's input monitor, its
// motion held only while a global monitor exists, for global ones.
class QtPointerMonitors final : public QObject, public PointerMonitors {
public:
    explicit QtPointerMonitors(GlobalInputMonitor* global = nullptr);
    ~QtPointerMonitors() override;

    // Installed once at start-up, before any global monitor exists.
    void setGlobalMonitor(GlobalInputMonitor* global);

    Token addLocal(int kinds, Handler handler) override;
    Token addGlobal(int kinds, Handler handler) override;
    void remove(Token token) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        int kinds;
        Handler handler;
        bool global;
    };
    void dispatch(bool global, const PointerMonitorEvent& e);
    void updateHooks();

    QPointer<GlobalInputMonitor> global_;
    std::map<Token, Entry> entries_;
    Token next_ = 1;
    bool filtering_ = false;
    bool holdingMotion_ = false;
    QList<QMetaObject::Connection> globalConnections_;
};

} // namespace tarvik

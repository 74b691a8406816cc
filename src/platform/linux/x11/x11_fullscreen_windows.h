#pragma once

#include "platform/fullscreen_windows.h"

#include <QThread>

namespace tarvik::x11 {

class WindowScanner;

// Fullscreen windows from the window manager's hints (the client list, each window's
// state and type), read on a worker thread over an X connection of its own. Watches the
// root window and the listed windows for changes.
class X11FullscreenWindows final : public FullscreenWindows {
    Q_OBJECT
public:
    explicit X11FullscreenWindows(QObject* parent = nullptr);
    ~X11FullscreenWindows() override;

    void scan(const QList<QRect>& screens, QObject* context, std::function<void(QList<bool>)> done) override;

private:
    QThread thread_;
    WindowScanner* scanner_ = nullptr;
};

} // namespace tarvik::x11

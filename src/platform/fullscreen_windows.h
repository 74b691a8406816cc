#pragma once

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>

namespace tarvik {

// One top-level window as the fullscreen scan sees it, in the window system's root
// coordinates.
struct ScannedWindow {
    QRect frame;
    bool fullscreen = false;
    bool ordinary = true; // a normal application window (not a dock, desktop or our own)
};

// Which of `screens` (root coordinates) a fullscreen ordinary window covers: windows 100
// high or less never count; a window over two screens marks both.
QList<bool> fullscreenScreens(const QList<ScannedWindow>& windows, const QList<QRect>& screens);

// The windows of other applications, read off the GUI thread.
class FullscreenWindows : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Scans the windows against `screens` (root coordinates, in order) and answers with one
    // flag per screen on the GUI thread, unless `context` is gone by then.
    virtual void scan(const QList<QRect>& screens, QObject* context, std::function<void(QList<bool>)> done) = 0;

Q_SIGNALS:
    // The window list, the active window, the desktop or a window's state changed.
    void somethingChanged();
};

} // namespace tarvik

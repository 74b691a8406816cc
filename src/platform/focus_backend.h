#pragma once

#include <QtCore/qnamespace.h>

class QWindow;

namespace tarvik {

// Keyboard focus for panels that normally refuse it. A panel claims the keyboard while
// text in it is edited and gives it back to the window that had it before.
class FocusBackend {
public:
    virtual ~FocusBackend() = default;

    // Lets `window` take focus and asks for it. The window active at the first claim is
    // remembered; a second claim before `handBack` keeps that first one.
    virtual void claimKey(QWindow* window) = 0;
    // Refuses focus again. When `window` still has the keyboard, it goes back to the
    // remembered window, or follows the pointer when that window is gone.
    virtual void handBack(QWindow* window) = 0;
    // Whether `window` receives the keyboard now.
    virtual bool isKey(const QWindow* window) const = 0;
    // Buttons held anywhere on the desktop, not only over our windows.
    virtual Qt::MouseButtons pressedButtons() const = 0;
};

} // namespace tarvik

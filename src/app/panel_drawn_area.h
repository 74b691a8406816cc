#pragma once

#include <QObject>
#include <QPointer>

class QQuickItem;

namespace tarvik {

class ForceFocusableWindow;
class NotchShapeView;
class NotchViewController;

// Keeps a panel window's drawn area on what its notch draws: the outline, the lock badge
// at its corner and the context menu while it is open. Without a compositing manager the
// window is shaped to it, so the desktop shows beside the outline's curves.
class PanelDrawnArea : public QObject {
    Q_OBJECT
public:
    // Follows the named items of the notch view under `root`, found once and only read;
    // `controller` (may be none) tells when the outline's curves change at an unchanged
    // size. Does nothing without a notch.
    PanelDrawnArea(ForceFocusableWindow& window, QQuickItem* root, NotchViewController* controller);

    // Measures what is drawn now and hands it to the window.
    void update();

private:
    void follow(NotchViewController* controller);

    QPointer<ForceFocusableWindow> window_;
    QPointer<QQuickItem> notch_;
    QPointer<NotchShapeView> outline_;
    QPointer<QQuickItem> badge_;
    // The badge's own drawing: none while unlocked and away from the pointer.
    QPointer<QQuickItem> badgeDrawn_;
    // The context menu opens inside the panel's scene; its popup item holds what it draws.
    QPointer<QQuickItem> menuDrawn_;
};

} // namespace tarvik

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QQuickItem;

namespace tarvik {

class ForceFocusableWindow;
class NotchShapeView;
class NotchViewController;
class NotchViewModel;

// Keeps a panel window's drawn area on what its notch draws: the outline, the live
// activity's halves beside the closed notch, the height guide beside it while its height is
// tuned, the lock badge at its corner, the flying album cover and the context menu while it
// is open. Without a compositing manager the window is shaped to it, so the desktop shows
// beside the outline's curves. The halves take the pointer as the notch does.
class PanelDrawnArea : public QObject {
    Q_OBJECT
public:
    // Follows the named items of the notch view under `root`, found once (the lock badge
    // when it is made) and only read; `controller` (may be none) tells when the outline's
    // curves change at an unchanged size; `model` (may be none) is told where the halves
    // are drawn. Does nothing without a notch.
    PanelDrawnArea(ForceFocusableWindow& window, QQuickItem* root, NotchViewController* controller,
                   NotchViewModel* model = nullptr);

    // Measures what is drawn now and hands it to the window.
    Q_SLOT void update();

    // A menu that has opened (`drawn` is the popup's item), or none once it closed.
    void setOpenMenu(QQuickItem* drawn);

    // Where the live activity's halves are drawn, in the window's scene.
    const QList<QRectF>& activityRects() const { return activityRects_; }

Q_SIGNALS:
    void activityRectsChanged();

private:
    struct Half {
        QPointer<QQuickItem> stack;   // shown while it is visible
        QPointer<QQuickItem> content; // the loader of the half's item
        QMetaObject::Connection itemWatch;
        QQuickItem* item() const; // what the loader holds now
    };

    void follow(NotchViewController* controller);
    // The lock badge, once its part is made.
    Q_SLOT void followBadge();
    void followHalf(Half& half);
    // Its opacity and visibility reshape the window.
    void followShown(QQuickItem* item);
    void followGrowth(QQuickItem* effect);
    QList<QRectF> drawnActivityRects() const;
    void refreshHalves();

    QPointer<ForceFocusableWindow> window_;
    QPointer<NotchViewModel> model_;
    QPointer<QQuickItem> notch_;
    QPointer<NotchShapeView> outline_;
    QPointer<QQuickItem> badge_;
    // The badge's own drawing: none while unlocked and away from the pointer.
    QPointer<QQuickItem> badgeDrawn_;
    // The menu open inside the panel's scene, the notch's or a widget's: its popup item holds
    // what it draws.
    QPointer<QQuickItem> menu_;
    QList<QMetaObject::Connection> menuWatch_;
    // The album cover flying between the wing and the open player, outside the outline on
    // its way.
    QPointer<QQuickItem> hero_;
    // The height guide stands beside the notch while its height is tuned.
    QPointer<QQuickItem> heightGuide_;
    // The widget editor's sheet while the screen edits its widgets, and the pull's hint.
    QPointer<QQuickItem> editor_;
    QPointer<QQuickItem> pullHint_;
    Half halves_[2];
    QList<QRectF> activityRects_;
};

} // namespace tarvik

#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class Scheduler;

// Whether the pane it sits in is on screen: the item effectively visible in a window that
// is shown and not minimised. Says when the pane appears and leaves; with `clearsFocus`,
// the turn after each appearance takes keyboard focus from the focused window's controls.
class PanePresence : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(bool clearsFocus MEMBER clearsFocus_ NOTIFY clearsFocusChanged)
    Q_PROPERTY(QObject* scheduler READ scheduler WRITE setScheduler NOTIFY schedulerChanged)
public:
    explicit PanePresence(QQuickItem* parent = nullptr);

    bool isShown() const { return shown_; }
    QObject* scheduler() const;
    void setScheduler(QObject* scheduler);

    // Takes keyboard focus from the controls of the focused window; nothing without one.
    static void clearKeyboardFocus();

Q_SIGNALS:
    void shownChanged();
    void appeared();
    void disappeared();
    void clearsFocusChanged();
    void schedulerChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void watchWindow(QQuickWindow* window);
    void update();

    QPointer<QQuickWindow> window_;
    QPointer<Scheduler> scheduler_;
    QMetaObject::Connection visibleConnection_;
    QMetaObject::Connection stateConnection_;
    bool shown_ = false;
    bool clearsFocus_ = false;
};

} // namespace tarvik

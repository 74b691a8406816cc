#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class ForceFocusableWindow;
class NotchViewModel;
class WindowsManager;

// What a panel's notch view reaches of its window and of the manager: the context menu's
// tracking and quit, and whether the notch takes the pointer at all. It also keeps the
// window's click area on the pointer model's, or on the whole window while a menu of
// the panel is open, since the menu is drawn inside the panel.
class NotchPanelBridge : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with its panel")
    Q_PROPERTY(bool disableTarvik READ disableTarvik NOTIFY notchStateChanged)
    Q_PROPERTY(bool fineTuning READ fineTuning NOTIFY notchStateChanged)
public:
    NotchPanelBridge(WindowsManager& manager, ForceFocusableWindow& window, NotchViewModel& model);

    bool disableTarvik() const;
    bool fineTuning() const;

    Q_INVOKABLE void setMenuTracking(bool tracking);
    Q_INVOKABLE void quit();

    void updateHitArea();

Q_SIGNALS:
    void notchStateChanged();

private:
    QPointer<WindowsManager> manager_;
    QPointer<ForceFocusableWindow> window_;
    QPointer<NotchViewModel> model_;
    bool menuTracking_ = false;
};

} // namespace tarvik

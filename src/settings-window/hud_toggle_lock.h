#pragma once

#include "platform/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class SettingsBinding;

// Follows the HUD replacement switch while its tab lives: each change locks the switch for
// two seconds, and switching it off gives the keys back to the system at once.
class HudToggleLock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* binding READ binding WRITE setBinding NOTIFY bindingChanged)
    Q_PROPERTY(QObject* scheduler READ scheduler WRITE setScheduler NOTIFY bindingChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
public:
    static constexpr double kLockSeconds = 2.0;

    using QObject::QObject;
    QObject* binding() const;
    void setBinding(QObject* binding);
    QObject* scheduler() const;
    void setScheduler(QObject* scheduler);
    bool locked() const { return locked_; }

Q_SIGNALS:
    void bindingChanged();
    void lockedChanged();
    // The switch went off: the listener is to stop.
    void stopListener();

private:
    void recordChanged();

    QPointer<SettingsBinding> binding_;
    QPointer<Scheduler> scheduler_;
    std::optional<bool> last_;
    bool locked_ = false;
    Token token_;
};

} // namespace tarvik

#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tarvik {

class PowerMonitor;

// The battery monitor's status for the live-activity preview, followed as it changes;
// -1 where the monitor has no battery status.
class PreviewBattery : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* monitor READ monitor WRITE setMonitor NOTIFY monitorChanged)
    Q_PROPERTY(int percentage READ percentage NOTIFY statusChanged)
    Q_PROPERTY(bool charging READ charging NOTIFY statusChanged)
    Q_PROPERTY(int minutesUntilEmpty READ minutesUntilEmpty NOTIFY statusChanged)
public:
    using QObject::QObject;

    QObject* monitor() const;
    void setMonitor(QObject* monitor);
    int percentage() const;
    bool charging() const;
    int minutesUntilEmpty() const;

Q_SIGNALS:
    void monitorChanged();
    void statusChanged();

private:
    QPointer<PowerMonitor> monitor_;
};

} // namespace tarvik

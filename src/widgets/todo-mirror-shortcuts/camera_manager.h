#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace tarvik {

// The camera list and selection of the mirror widget. There is exactly one, made as the
// default of the `cameraManager` environment entry.
class CameraManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList allDevices READ allDevices NOTIFY devicesChanged)
    Q_PROPERTY(QString selectedDevice READ selectedDevice NOTIFY devicesChanged)
public:
    explicit CameraManager(QObject* parent = nullptr);

    QStringList allDevices() const { return allDevices_; }
    QString selectedDevice() const { return selectedDevice_; }

Q_SIGNALS:
    void devicesChanged();

private:
    QStringList allDevices_;
    QString selectedDevice_;
};

} // namespace tarvik

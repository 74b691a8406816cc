#pragma once

#include "platform/camera_service.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

class QVideoSink;

namespace tarvik {

class UserDefaults;

// The cameras and the one chosen for the mirror, and a capture session per mirror widget.
// The cameras are discovered off the launch path and followed as they come and go. Only
// the user's explicit choice is stored ("defaultMirrorDevice"); when that camera is absent
// another is used for now, and the stored one is taken again once it is back.
class CameraManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList allDevices READ qmlAllDevices NOTIFY devicesChanged)
    Q_PROPERTY(QString selectedDevice READ selectedDeviceID WRITE chooseDevice NOTIFY selectedDeviceChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    using Outcome = CameraService::Outcome;

    CameraManager(CameraService* service, UserDefaults* store, QObject* parent = nullptr);
    ~CameraManager() override;

    QList<CameraDevice> allDevices() const { return devices_; }
    QVariantList qmlAllDevices() const;
    std::optional<CameraDevice> selectedDevice() const { return selected_; }
    QString selectedDeviceID() const { return selected_ ? selected_->uniqueID : QString(); }
    // The user's choice; stored every time, notified only on a change.
    void setSelectedDevice(const std::optional<CameraDevice>& device);
    // By identifier; an unknown one chooses nothing.
    void chooseDevice(const QString& uniqueID);
    // Why the last start did not capture; empty after one that did.
    QString errorText() const { return errorText_; }

    // Starts (or switches) the session of `widgetID` into `sink`; the completion gets the
    // outcome, in request order with every other completion of the manager.
    void startSession(const QString& widgetID, const QString& deviceID, QVideoSink* sink,
                      std::function<void(Outcome)> completion);
    void stopSession(const QString& widgetID, std::function<void()> completion = {});
    bool hasSession(const QString& widgetID) const { return sessions_.contains(widgetID); }

Q_SIGNALS:
    void devicesChanged();
    void selectedDeviceChanged();
    void errorTextChanged();
    // The session of `widgetID` ended without being asked to (camera gone or failed).
    void sessionEnded(const QString& widgetID, const QString& reason);

private:
    void applyDevices(const QList<CameraDevice>& devices);
    void select(const std::optional<CameraDevice>& device);
    void setErrorText(const QString& text);

    QPointer<CameraService> service_;
    QPointer<UserDefaults> store_; // weak: shared managers may outlive the services they were made with
    QList<CameraDevice> devices_;
    std::optional<CameraDevice> selected_;
    QSet<QString> sessions_;
    QString errorText_;
    // Until the first list of cameras is in, a start that names no camera waits for it (the
    // manager is made when a mirror first shows, so a quick click may come before the list).
    bool discovered_ = false;
    QHash<QString, std::function<void()>> waitingForDevices_;
};

} // namespace tarvik

/*
 * Stands between the camera service and the mirror tiles, holding the device list, the selection
 * and the set of running sessions. Device lists from the service pass through applyDevices(),
 * which also settles the selection. Starts and stops are forwarded with the widget's identifier as
 * the session key, and the service's answers update the session set and the error text before the
 * caller's completion runs. The error text is shared by the sessions, so it tells of the latest
 * result.
 */
#include "camera_manager.h"

#include "platform/user_defaults.h"
#include "settings-model/settings_keys.h"

#include <QLoggingCategory>
#include <QVideoSink>

#include <utility>

namespace tarvik {

namespace {
Q_LOGGING_CATEGORY(lcCamera, "tarvik.camera")

QString outcomeText(CameraService::Outcome outcome, const QString& error)
{
    switch (outcome) {
    // An empty text here is what clears the error of an earlier failed start.
    case CameraService::Outcome::started: return {};
    case CameraService::Outcome::noCamera: return QStringLiteral("No camera is connected.");
    case CameraService::Outcome::accessDenied: return QStringLiteral("No access to the camera (%1).").arg(error);
    case CameraService::Outcome::vanished: return QStringLiteral("The camera is no longer connected.");
    case CameraService::Outcome::failed: return QStringLiteral("The camera could not be started (%1).").arg(error);
    }
    return {};
}
} // namespace

CameraManager::CameraManager(CameraService* service, UserDefaults* store, QObject* parent)
    : QObject(parent), service_(service), store_(store)
{
    // Without a service the manager stays usable: the device list is empty and starts answer
    // noCamera.
    if (!service_)
        return;
    connect(service_, &CameraService::devicesChanged, this, &CameraManager::applyDevices);
    connect(service_, &CameraService::captureEnded, this, [this](const QString& key, const QString& reason) {
        // An end reported for a key that is not running, such as one already stopped, is ignored
        // and leaves the error text alone.
        if (!sessions_.remove(key))
            return;
        qCWarning(lcCamera).noquote() << QStringLiteral("The mirror's camera stopped: %1").arg(reason);
        setErrorText(reason);
        Q_EMIT sessionEnded(key, reason);
    });
    service_->discover(this, [this](const QList<CameraDevice>& devices) {
        // The order matters: the waiting starts read the selection made here, and with discovered_
        // still false a start that names no camera would be parked again.
        applyDevices(devices);
        discovered_ = true;
        // Moved out first, so a start or stop made by a completion cannot change the hash during
        // the loop.
        const auto waiting = std::exchange(waitingForDevices_, {});
        for (const auto& start : waiting)
            start();
    });
}

CameraManager::~CameraManager()
{
    if (service_) {
        // No context and no completion are passed, as this object is going away. A service that is
        // this manager's child is still alive here, because QObject deletes children after this
        // body.
        for (const QString& key : std::as_const(sessions_))
            service_->stop(key, nullptr, {});
    }
}

QVariantList CameraManager::qmlAllDevices() const
{
    QVariantList list;
    for (const CameraDevice& d : devices_)
        list.append(QVariantMap{{"uniqueID", d.uniqueID}, {"localizedName", d.localizedName}});
    return list;
}

void CameraManager::applyDevices(const QList<CameraDevice>& devices)
{
    if (devices != devices_) {
        devices_ = devices;
        Q_EMIT devicesChanged();
    }
    // The stored choice when present; else the camera in use while it stays; else the first.
    const QString saved = store_ ? defaultMirrorDeviceKey().read(*store_) : QString();
    auto find = [this](const QString& id) -> std::optional<CameraDevice> {
        for (const CameraDevice& d : devices_) {
            if (d.uniqueID == id)
                return d;
        }
        return std::nullopt;
    };
    // With B stored and only A connected, A is selected; once B is listed again it wins over A.
    std::optional<CameraDevice> choice = find(saved);
    if (!choice && selected_)
        choice = find(selected_->uniqueID);
    if (!choice && !devices_.isEmpty())
        choice = devices_.first();
    select(choice);
}

void CameraManager::select(const std::optional<CameraDevice>& device)
{
    if (device == selected_)
        return;
    selected_ = device;
    Q_EMIT selectedDeviceChanged();
}

void CameraManager::setSelectedDevice(const std::optional<CameraDevice>& device)
{
    select(device);
    // Written even when the selection is unchanged: picking the camera that was only standing in
    // makes it the stored choice.
    if (store_)
        defaultMirrorDeviceKey().write(device ? device->uniqueID : QString(), *store_);
}

void CameraManager::chooseDevice(const QString& uniqueID)
{
    for (const CameraDevice& d : devices_) {
        if (d.uniqueID == uniqueID) {
            setSelectedDevice(d);
            return;
        }
    }
    // This clears the stored choice too, so the next device list falls back to its first camera.
    setSelectedDevice(std::nullopt);
}

void CameraManager::setErrorText(const QString& text)
{
    if (text == errorText_)
        return;
    errorText_ = text;
    Q_EMIT errorTextChanged();
}

void CameraManager::startSession(const QString& widgetID, const QString& deviceID, QVideoSink* sink,
                                 std::function<void(Outcome)> completion)
{
    if (!service_) {
        // Here the completion runs before startSession() returns, so callers have to be ready for
        // an immediate answer.
        if (completion)
            completion(Outcome::noCamera);
        return;
    }
    if (!discovered_ && deviceID.isEmpty()) {
        // Keyed by widget, so a second early start replaces the first along with its completion.
        // The camera is looked up when the start runs, and the sink is held weakly because it may
        // be gone by then.
        waitingForDevices_.insert(widgetID, [this, widgetID, sink = QPointer<QVideoSink>(sink), completion] {
            startSession(widgetID, selectedDeviceID(), sink, completion);
        });
        return;
    }
    service_->start(widgetID, deviceID, sink, this,
                    [this, widgetID, completion = std::move(completion)](Outcome outcome, const QString& error) {
                        if (outcome == Outcome::started)
                            sessions_.insert(widgetID);
                        else
                            qCInfo(lcCamera).noquote() << outcomeText(outcome, error);
                        setErrorText(outcomeText(outcome, error));
                        if (completion)
                            completion(outcome);
                    });
}

void CameraManager::stopSession(const QString& widgetID, std::function<void()> completion)
{
    // Dropped first, or a start still waiting for the camera list would run after this stop.
    waitingForDevices_.remove(widgetID);
    if (!service_) {
        if (completion)
            completion();
        return;
    }
    service_->stop(widgetID, this, [this, widgetID, completion = std::move(completion)] {
        // The session counts as running until the service confirms the stop.
        sessions_.remove(widgetID);
        if (completion)
            completion();
    });
}

} // namespace tarvik

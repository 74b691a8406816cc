#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QVideoSink;

namespace tarvik {

struct CameraDevice {
    QString uniqueID;
    QString localizedName;
    bool operator==(const CameraDevice&) const = default;
};

// The cameras of the system and capture sessions from them, each under a key. Capture is
// built and torn down off the GUI thread; every answer comes back on the GUI thread, in
// the order the requests were made. Frames go to the given sink as shared frames.
class CameraService : public QObject {
    Q_OBJECT
public:
    enum class Outcome { started, noCamera, accessDenied, vanished, failed };
    Q_ENUM(Outcome)

    using QObject::QObject;
    ~CameraService() override = default;

    // Lists the cameras without blocking the caller.
    virtual void discover(QObject* context, std::function<void(QList<CameraDevice>)> answer) = 0;
    // Starts capture `key` from the camera `deviceID` into `sink` (owned by the caller, on
    // the GUI thread); a start for a key that runs switches its camera. `error` says why
    // when the outcome is not `started`.
    virtual void start(const QString& key, const QString& deviceID, QVideoSink* sink, QObject* context,
                       std::function<void(Outcome outcome, const QString& error)> answer) = 0;
    // Stops and forgets capture `key` (nothing when there is none).
    virtual void stop(const QString& key, QObject* context, std::function<void()> answer) = 0;

Q_SIGNALS:
    // The cameras changed (plugged in or out).
    void devicesChanged(const QList<tarvik::CameraDevice>& devices);
    // A running capture ended by itself: its camera vanished or failed.
    void captureEnded(const QString& key, const QString& reason);
};

} // namespace tarvik

#pragma once

#include "platform/camera_service.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QThread;

namespace tarvik::linux_platform {

// Cameras through Qt Multimedia (V4L2 nodes). Discovery and every capture session live
// on the worker thread "CameraManager.sessions"; a camera is opened only for a device the
// system lists, and only when its node may be read and written.
class QtCameraService final : public CameraService {
    Q_OBJECT
public:
    explicit QtCameraService(QObject* parent = nullptr);
    ~QtCameraService() override;

    void discover(QObject* context, std::function<void(QList<CameraDevice>)> answer) override;
    void start(const QString& key, const QString& deviceID, QVideoSink* sink, QObject* context,
               std::function<void(Outcome, const QString&)> answer) override;
    void stop(const QString& key, QObject* context, std::function<void()> answer) override;

    // Ends every session and the worker; nothing is answered afterwards. Done at the
    // latest as the application object goes, before the media libraries unload.
    void shutdown();

private:
    class Sessions;
    QThread* thread_ = nullptr;
    Sessions* sessions_ = nullptr; // lives on thread_
    // GUI-thread hand-off of each key's frames to the view's sink.
    QHash<QString, QObject*> forwarders_;
};

} // namespace tarvik::linux_platform

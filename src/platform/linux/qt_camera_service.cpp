/*
 * Lists cameras and runs one capture session per key on a worker thread, handing frames and
 * answers back to the thread the service lives on. Requests are queued to the worker object, which
 * does the media work and posts the outcome back, where the answer runs only if its context still
 * exists. Each key also has a forwarder on the service's side, which the worker connects to the
 * session's sink. Shutdown has to finish the worker's tasks before the forwarders and the service
 * go, since those tasks hold plain pointers to both.
 */
#include "platform/linux/qt_camera_service.h"

#include <QCamera>
#include <QCoreApplication>
#include <QMutex>
#include <QCameraDevice>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <map>

#include <unistd.h>

namespace tarvik::linux_platform {

namespace {

QList<CameraDevice> toDevices(const QList<QCameraDevice>& inputs)
{
    QList<CameraDevice> devices;
    for (const QCameraDevice& d : inputs)
        devices.append({QString::fromUtf8(d.id()), d.description()});
    return devices;
}

// Holds the view's sink on the GUI thread; frames reach it as shared frames, no copy.
class Forwarder : public QObject {
public:
    explicit Forwarder(QVideoSink* target) : target(target) {}
    QPointer<QVideoSink> target;
};

// Guards the set of live services, which the exit routine goes through to shut down those that
// remain.
QMutex aliveLock;
QSet<QtCameraService*>& alive()
{
    static QSet<QtCameraService*> services;
    return services;
}

} // namespace

// The worker's half of the service: it owns the sessions and the device watcher, and its methods
// run on the worker thread once it has been moved there. The owner's signals are emitted from that
// thread, so auto-connected receivers on the GUI thread get them queued.
class QtCameraService::Sessions : public QObject {
public:
    explicit Sessions(QtCameraService* owner) : owner_(owner) {}

    void watchDevices()
    {
        devices_ = std::make_unique<QMediaDevices>();
        connect(devices_.get(), &QMediaDevices::videoInputsChanged, this, [this] {
            const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
            // A capture whose camera is gone ends here, not in a dark tile.
            std::vector<QString> gone;
            // The keys are collected first because end() erases from the map, which would break
            // this loop.
            for (auto& [key, s] : sessions_) {
                if (std::none_of(inputs.begin(), inputs.end(), [&](const QCameraDevice& d) { return d.id() == s.deviceId; }))
                    gone.push_back(key);
            }
            for (const QString& key : gone)
                end(key, QStringLiteral("the camera was disconnected"));
            Q_EMIT owner_->devicesChanged(toDevices(inputs));
        });
    }

    QList<CameraDevice> list() const { return toDevices(QMediaDevices::videoInputs()); }

    std::pair<Outcome, QString> start(const QString& key, const QByteArray& deviceId, QObject* forwarder)
    {
        const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
        const auto device = std::find_if(inputs.begin(), inputs.end(), [&](const QCameraDevice& d) { return d.id() == deviceId; });
        // Nothing is opened for a camera the system does not list; a session the key
        // may have is left as it is.
        if (device == inputs.end()) {
            return {inputs.isEmpty() ? Outcome::noCamera : Outcome::vanished,
                    inputs.isEmpty() ? QStringLiteral("no camera") : QStringLiteral("the camera is no longer connected")};
        }
        // The node's own permission is the camera access here; there is no prompt.
        if (deviceId.startsWith('/') && ::access(deviceId.constData(), R_OK | W_OK) != 0) {
            return {Outcome::accessDenied, QStringLiteral("no access to %1").arg(QString::fromUtf8(deviceId))};
        }
        // A new key gets an empty entry here, while a known one keeps its session and sink and
        // changes only its camera.
        Session& s = sessions_[key];
        if (!s.session) {
            s.session = std::make_unique<QMediaCaptureSession>();
            s.sink = std::make_unique<QVideoSink>();
            s.session->setVideoSink(s.sink.get());
        }
        // Without this, a second start on the same key would deliver each frame twice.
        QObject::disconnect(s.frames);
        // The forwarder is the context object, so frames produced on another thread are queued to
        // the forwarder's own thread, where the view's sink is touched.
        s.frames = connect(s.sink.get(), &QVideoSink::videoFrameChanged, forwarder, [forwarder](const QVideoFrame& frame) {
            if (auto* target = static_cast<Forwarder*>(forwarder)->target.get())
                target->setVideoFrame(frame);
        });
        // Switching cameras replaces the input of the running session.
        s.camera = std::make_unique<QCamera>(*device);
        s.deviceId = deviceId;
        connect(s.camera.get(), &QCamera::errorOccurred, this, [this, key](QCamera::Error error, const QString& text) {
            if (error != QCamera::NoError)
                end(key, text);
        });
        s.session->setCamera(s.camera.get());
        s.camera->start();
        if (s.camera->error() != QCamera::NoError) {
            const QString text = s.camera->errorString();
            teardown(key);
            return {Outcome::failed, text};
        }
        return {Outcome::started, {}};
    }

    // Stops and erases one session without announcing it; an unknown key does nothing, so stopping
    // twice is harmless. end() adds the signal for captures that were not stopped by request.
    void teardown(const QString& key)
    {
        auto it = sessions_.find(key);
        if (it == sessions_.end())
            return;
        Session& s = it->second;
        QObject::disconnect(s.frames);
        if (s.camera)
            s.camera->stop();
        // The session lets go of the camera before the erase destroys both.
        s.session->setCamera(nullptr);
        sessions_.erase(it);
    }

    void teardownAll()
    {
        while (!sessions_.empty())
            teardown(sessions_.begin()->first);
        // The watcher was made on this thread and is destroyed on it too.
        devices_.reset();
    }

private:
    struct Session {
        std::unique_ptr<QMediaCaptureSession> session;
        std::unique_ptr<QVideoSink> sink;
        std::unique_ptr<QCamera> camera;
        QByteArray deviceId;
        QMetaObject::Connection frames;
    };

    // Announces the end of a session once: a second report for the same key, such as an error
    // after a disconnection, finds no entry and is dropped.
    void end(const QString& key, const QString& reason)
    {
        if (sessions_.find(key) == sessions_.end())
            return;
        teardown(key);
        Q_EMIT owner_->captureEnded(key, reason);
    }

    QtCameraService* owner_;
    std::unique_ptr<QMediaDevices> devices_;
    std::map<QString, Session> sessions_;
};

QtCameraService::QtCameraService(QObject* parent) : CameraService(parent)
{
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("CameraManager.sessions"));
    // Made without a parent, because an object that has one cannot be moved to another thread.
    sessions_ = new Sessions(this);
    sessions_->moveToThread(thread_);
    thread_->start();
    // Queued to the worker, so the device watcher is created on the thread that will use it.
    QMetaObject::invokeMethod(sessions_, [s = sessions_] { s->watchDevices(); });
    QMutexLocker lock(&aliveLock);
    if (alive().isEmpty())
        qAddPostRoutine([] {
            // The set is copied under the lock, so the blocking shutdowns run without holding it.
            const QList<QtCameraService*> services = [] {
                QMutexLocker lock(&aliveLock);
                return alive().values();
            }();
            for (QtCameraService* service : services)
                service->shutdown();
        });
    alive().insert(this);
}

QtCameraService::~QtCameraService()
{
    shutdown();
    QMutexLocker lock(&aliveLock);
    alive().remove(this);
}

// Safe to repeat: the null worker pointer marks it as done, and later requests return without an
// answer. It must not be called from the worker thread, which would wait for itself.
void QtCameraService::shutdown()
{
    if (!sessions_)
        return;
    // Tasks queued earlier run first, so the pointers they captured are still valid. The worker
    // object is deleted on its own thread.
    QMetaObject::invokeMethod(sessions_, [s = sessions_] { s->teardownAll(); delete s; }, Qt::BlockingQueuedConnection);
    sessions_ = nullptr;
    thread_->quit();
    thread_->wait();
    // Freed only after the thread has ended, when no capture can still deliver to them.
    qDeleteAll(forwarders_);
    forwarders_.clear();
}

void QtCameraService::discover(QObject* context, std::function<void(QList<CameraDevice>)> answer)
{
    if (!sessions_)
        return;
    QPointer<QObject> ctx(context);
    QMetaObject::invokeMethod(sessions_, [this, ctx, answer = std::move(answer)] {
        const QList<CameraDevice> devices = sessions_->list();
        QMetaObject::invokeMethod(this, [ctx, answer, devices] { if (ctx) answer(devices); });
    });
}

void QtCameraService::start(const QString& key, const QString& deviceID, QVideoSink* sink, QObject* context,
                            std::function<void(Outcome, const QString&)> answer)
{
    if (!sessions_)
        return;
    // One forwarder serves a key across restarts. Its target changes at once, so frames of the old
    // camera may reach the new sink until the worker has switched.
    QObject*& forwarder = forwarders_[key];
    if (!forwarder)
        forwarder = new Forwarder(sink);
    else
        static_cast<Forwarder*>(forwarder)->target = sink;
    QPointer<QObject> ctx(context);
    // The capture copies the forwarder pointer itself, not the reference into the hash, which a
    // later insertion could invalidate.
    QMetaObject::invokeMethod(sessions_, [this, key, id = deviceID.toUtf8(), forwarder, ctx, answer = std::move(answer)] {
        const auto [outcome, error] = sessions_->start(key, id, forwarder);
        QMetaObject::invokeMethod(this, [ctx, answer, outcome = outcome, error = error] { if (ctx) answer(outcome, error); });
    });
}

void QtCameraService::stop(const QString& key, QObject* context, std::function<void()> answer)
{
    if (!sessions_)
        return;
    // Taken now: a start made after this stop gets a forwarder of its own.
    QObject* forwarder = forwarders_.take(key);
    QPointer<QObject> ctx(context);
    QMetaObject::invokeMethod(sessions_, [this, key, forwarder, ctx, answer = std::move(answer)] {
        sessions_->teardown(key);
        // The forwarder is deleted back here, on its own thread, and only after the worker has cut
        // the connection to it.
        QMetaObject::invokeMethod(this, [forwarder, ctx, answer] {
            // Frames still queued are dropped with it.
            delete forwarder;
            if (ctx && answer)
                answer();
        });
    });
}

} // namespace tarvik::linux_platform

/*
 * Stands in for the camera backend without hardware or threads. Requests are logged at the call
 * but carried out by a zero-delay task on the FakeScheduler, so nothing changes until the test
 * runs the clock. A start or stop then updates `running` and answers. plug and unplug skip the
 * clock and emit their signals before they return.
 */
#pragma once

#include "fake_scheduler.h"
#include "platform/camera_service.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace tarvik::testing {

// Cameras set by the test. Requests run in order, each on the next turn of the virtual
// clock, as the worker would run them; `running` is what captures.
class FakeCameraService final : public CameraService {
public:
    explicit FakeCameraService(FakeScheduler& clock) : clock_(clock) {}

    void discover(QObject* context, std::function<void(QList<CameraDevice>)> answer) override
    {
        QPointer<QObject> ctx(context);
        clock_.after(0, this, [this, ctx, answer] {
            // The QPointer turns null when the asker is destroyed, and its answer is then dropped.
            if (ctx)
                answer(devices);
        });
    }
    void start(const QString& key, const QString& deviceID, QVideoSink*, QObject* context,
               std::function<void(Outcome, const QString&)> answer) override
    {
        log << "start " + key + " " + deviceID;
        QPointer<QObject> ctx(context);
        clock_.after(0, this, [this, key, deviceID, ctx, answer] {
            // The list is read when the task runs, not at the call: a camera unplugged in between
            // gives vanished, or noCamera if it was the last one.
            const bool listed = std::any_of(devices.begin(), devices.end(), [&](const auto& d) { return d.uniqueID == deviceID; });
            Outcome outcome = Outcome::started;
            if (!listed)
                outcome = devices.isEmpty() ? Outcome::noCamera : Outcome::vanished;
            else if (denied.contains(deviceID))
                outcome = Outcome::accessDenied;
            else
                running.insert(key, deviceID);
            // `running` is already updated here, so a start whose asker is gone still captures
            // until a stop or unplug ends it.
            if (ctx)
                answer(outcome, outcome == Outcome::accessDenied ? QStringLiteral("permission denied") : QString());
        });
    }
    void stop(const QString& key, QObject* context, std::function<void()> answer) override
    {
        log << "stop " + key;
        QPointer<QObject> ctx(context);
        clock_.after(0, this, [this, key, ctx, answer] {
            running.remove(key);
            if (ctx && answer)
                answer();
        });
    }

    void plug(const CameraDevice& device)
    {
        devices.append(device);
        Q_EMIT devicesChanged(devices);
    }
    void unplug(const QString& id)
    {
        devices.removeIf([&](const CameraDevice& d) { return d.uniqueID == id; });
        // keys(id) returns a separate list, so removing from the hash inside the loop does not
        // disturb the iteration.
        for (const QString& key : running.keys(id)) {
            running.remove(key);
            Q_EMIT captureEnded(key, QStringLiteral("the camera was disconnected"));
        }
        Q_EMIT devicesChanged(devices);
    }

    QList<CameraDevice> devices;
    QSet<QString> denied;
    QHash<QString, QString> running; // key -> camera
    QStringList log;

private:
    FakeScheduler& clock_;
};

} // namespace tarvik::testing

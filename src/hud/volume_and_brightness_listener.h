#pragma once

#include "platform/key_tap.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <map>
#include <memory>

namespace tarvik {

class SystemHud;

// The owner of the HUD's key path: while started it keeps a key tap, hands every key to
// the side effects registered under a name, and keeps the desktop's own overlay
// suppressed where that is supported. Where it is not (every Linux desktop draws its
// overlay inside its shell), no re-suppression timer and no wake watch are armed.
class VolumeAndBrightnessListener : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool started READ isStarted NOTIFY startedChanged)
    Q_PROPERTY(bool tapRunning READ tapRunning NOTIFY tapStatusChanged)
    Q_PROPERTY(QString tapError READ tapError NOTIFY tapStatusChanged)
    Q_PROPERTY(bool systemOverlaySupported READ systemOverlaySupported CONSTANT)
public:
    using TapFactory = std::function<std::unique_ptr<KeyTapBackend>()>;
    using SideEffect = std::function<void(MediaKey)>;

    static constexpr double kResuppressInterval = 2100.0;
    static constexpr double kWakeDelay = 1.0;

    VolumeAndBrightnessListener(TapFactory tapFactory, SystemHud* systemHud, Scheduler& scheduler,
                                QObject* parent = nullptr);
    ~VolumeAndBrightnessListener() override;

    // The process-wide listener, as the program's start-up installed it.
    static VolumeAndBrightnessListener& shared();
    static void installShared(VolumeAndBrightnessListener* listener);

    void start();
    void stop();

    // Registers or replaces the side effect under `name`. It ends with `context`.
    void setSideEffect(const QString& name, QObject* context, SideEffect effect);
    bool hasSideEffect(const QString& name) const;

    bool isStarted() const { return tapvane_ != nullptr; }
    bool tapRunning() const { return tapRunning_; }
    QString tapError() const { return tapError_; }
    bool systemOverlaySupported() const;
    // A re-suppression step is armed (only where the overlay can be suppressed).
    bool resuppressionArmed() const { return scheduler_.isPending(resuppressTimer_); }

    // The machine or its screens woke: suppress again shortly after.
    void systemDidWake();

    // Waits for the overlay work handed to the listener's queue.
    void waitForOverlayWork();

    // Brings the desktop's overlay back at quit, synchronously, started or not.
    static void restoreSystemHUD(SystemHud* hud);

Q_SIGNALS:
    void startedChanged();
    void tapStatusChanged();

private:
    void fanOut(MediaKey key);
    void armResuppression();
    void runOverlay(void (SystemHud::*op)());

    TapFactory tapFactory_;
    SystemHud* systemHud_;
    Scheduler& scheduler_;
    std::unique_ptr<Tapvane> tapvane_;
    struct Entry {
        QPointer<QObject> context;
        SideEffect effect;
    };
    std::map<QString, Entry> sideEffects_;
    Scheduler::Handle resuppressTimer_ = Scheduler::kNoHandle;
    Scheduler::Handle wakeStep_ = Scheduler::kNoHandle;
    bool overlaySuppressed_ = false;
    bool tapRunning_ = false;
    QString tapError_;
    // "VolumeAndBrightnessListener.hud": one thread, so suppress and restore never interleave.
    QThreadPool hudQueue_;
};

} // namespace tarvik

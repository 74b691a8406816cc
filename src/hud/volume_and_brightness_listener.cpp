/*
 * Watches media keys through a tap and passes each press to the registered side effects, while
 * keeping the desktop's own overlay suppressed. start opens the tap first and suppresses the
 * overlay only once the tap runs; stop ends the tap and the timers, then queues a restore. Overlay
 * calls run off the calling thread on a queue of one worker, and a repeating timer and a delayed
 * step after wake-up suppress the overlay again.
 */
#include "volume_and_brightness_listener.h"

#include "platform/system_hud.h"
#include "platform/worker_pool.h"

#include <QLoggingCategory>

#include <cstdio>
#include <mutex>

namespace tarvik {

Q_LOGGING_CATEGORY(lcHud, "tarvik.hud")

namespace {

// The overlay operations are serialised process-wide, apart from the listener's own state.
std::mutex& overlayLock()
{
    static std::mutex m;
    return m;
}

} // namespace

VolumeAndBrightnessListener::VolumeAndBrightnessListener(TapFactory tapFactory, SystemHud* systemHud,
                                                         Scheduler& scheduler, QObject* parent)
    : QObject(parent), tapFactory_(std::move(tapFactory)), systemHud_(systemHud), scheduler_(scheduler)
{
    // A single thread runs suppress and restore in the order they were queued; with more, a
    // restore could be overtaken by an older suppress.
    hudQueue_.setMaxThreadCount(1);
    letWorkersGoSoon(hudQueue_);
    hudQueue_.setObjectName(QStringLiteral("VolumeAndBrightnessListener.hud"));
}

VolumeAndBrightnessListener::~VolumeAndBrightnessListener()
{
    scheduler_.cancel(resuppressTimer_);
    scheduler_.cancel(wakeStep_);
    if (tapvane_)
        tapvane_->stop();
    // Queued jobs carry a raw SystemHud pointer, so the hud has to outlive this wait.
    hudQueue_.waitForDone();
}

namespace {
VolumeAndBrightnessListener* g_sharedListener = nullptr;
}

VolumeAndBrightnessListener& VolumeAndBrightnessListener::shared()
{
    if (!g_sharedListener)
        qFatal("VolumeAndBrightnessListener::shared() before one was installed");
    return *g_sharedListener;
}

void VolumeAndBrightnessListener::installShared(VolumeAndBrightnessListener* listener)
{
    g_sharedListener = listener;
}

bool VolumeAndBrightnessListener::systemOverlaySupported() const
{
    return systemHud_ && systemHud_->isSupported();
}

void VolumeAndBrightnessListener::start()
{
    // A tap that failed to run is kept too, so another attempt needs stop first.
    if (tapvane_)
        return;
    auto backend = tapFactory_ ? tapFactory_() : nullptr;
    tapvane_ = std::make_unique<Tapvane>(std::move(backend), KeyPressMode::keyDown, QList<MediaKey>{});
    connect(tapvane_.get(), &Tapvane::mediaKeyPressed, this,
            [this](MediaKey key, const KeyEvent&) { fanOut(key); });
    const bool running = tapvane_->start();
    const QString error = running ? QString() : tapvane_->errorText();
    // A restart that fails with the same error again emits no status change.
    if (running != tapRunning_ || error != tapError_) {
        tapRunning_ = running;
        tapError_ = error;
        Q_EMIT tapStatusChanged();
    }
    Q_EMIT startedChanged();
    if (!running) {
        // Suppressing the desktop's overlay without a tap would leave no feedback at all.
        std::fprintf(stderr, "tarvik: volume and brightness keys cannot be watched: %s\n",
                     qPrintable(tapError_));
        return;
    }
    if (!systemOverlaySupported())
        return;
    runOverlay(&SystemHud::suppress);
    // Set when the job is queued, not when it has run; the queue's order still puts the restore
    // from stop after it.
    overlaySuppressed_ = true;
    armResuppression();
}

void VolumeAndBrightnessListener::stop()
{
    if (!tapvane_)
        return;
    tapvane_->stop();
    tapvane_.reset();
    // Both timers are cancelled before the restore is queued, so no later suppress can undo it.
    scheduler_.cancel(resuppressTimer_);
    resuppressTimer_ = Scheduler::kNoHandle;
    scheduler_.cancel(wakeStep_);
    wakeStep_ = Scheduler::kNoHandle;
    if (overlaySuppressed_) {
        runOverlay(&SystemHud::restore);
        overlaySuppressed_ = false;
    }
    if (tapRunning_) {
        tapRunning_ = false;
        Q_EMIT tapStatusChanged();
    }
    Q_EMIT startedChanged();
}

void VolumeAndBrightnessListener::setSideEffect(const QString& name, QObject* context, SideEffect effect)
{
    // A repeated name replaces the earlier effect. The context is held weakly: once it is
    // destroyed the entry stays in the map but is no longer called.
    sideEffects_[name] = Entry{QPointer<QObject>(context), std::move(effect)};
}

bool VolumeAndBrightnessListener::hasSideEffect(const QString& name) const
{
    auto it = sideEffects_.find(name);
    return it != sideEffects_.end() && it->second.context;
}

void VolumeAndBrightnessListener::fanOut(MediaKey key)
{
    // A side effect may register another; walk a copy.
    const auto entries = sideEffects_;
    for (const auto& [name, entry] : entries) {
        if (entry.context && entry.effect)
            entry.effect(key);
    }
}

void VolumeAndBrightnessListener::armResuppression()
{
    // Cancelling first leaves a single timer pending; each firing arms the next one.
    scheduler_.cancel(resuppressTimer_);
    resuppressTimer_ = scheduler_.after(kResuppressInterval, this, [this] {
        resuppressTimer_ = Scheduler::kNoHandle;
        runOverlay(&SystemHud::suppress);
        armResuppression();
    });
}

void VolumeAndBrightnessListener::systemDidWake()
{
    if (!overlaySuppressed_)
        return;
    // Another wake-up within the delay restarts it, so a burst leads to one suppress after the
    // last.
    scheduler_.cancel(wakeStep_);
    wakeStep_ = scheduler_.after(kWakeDelay, this, [this] {
        wakeStep_ = Scheduler::kNoHandle;
        runOverlay(&SystemHud::suppress);
    });
}

void VolumeAndBrightnessListener::runOverlay(void (SystemHud::*op)())
{
    // The pointer is copied so the job never touches the listener from the worker thread. It is
    // not null here, as callers get this far only after start has found a supported hud.
    SystemHud* hud = systemHud_;
    hudQueue_.start([hud, op] {
        // Each listener has its own queue, so only this lock keeps operations of different
        // listeners, or a direct restoreSystemHUD, from overlapping.
        std::lock_guard lock(overlayLock());
        (hud->*op)();
    });
}

void VolumeAndBrightnessListener::waitForOverlayWork()
{
    hudQueue_.waitForDone();
}

void VolumeAndBrightnessListener::restoreSystemHUD(SystemHud* hud)
{
    if (!hud || !hud->isSupported())
        return;
    // Runs on the caller's thread and waits for an operation in progress, but not for jobs still
    // queued.
    std::lock_guard lock(overlayLock());
    if (hud->isRunning())
        hud->restore();
}

} // namespace tarvik

/*
 * Carries media keys from the backend's thread to a signal on the thread this object lives in. The
 * callback given to the backend drops unwatched keys and queues the rest. deliver() then checks
 * the intercept flag, the built-in screen and the press mode before it emits.
 */
#include "key_tap.h"

#include <QMetaObject>
#include <QPointer>

namespace tarvik {

QString mediaKeyName(MediaKey key)
{
    switch (key) {
    case MediaKey::playPause: return QStringLiteral("playPause");
    case MediaKey::previous: return QStringLiteral("previous");
    case MediaKey::next: return QStringLiteral("next");
    case MediaKey::rewind: return QStringLiteral("rewind");
    case MediaKey::fastForward: return QStringLiteral("fastForward");
    case MediaKey::brightnessUp: return QStringLiteral("brightnessUp");
    case MediaKey::brightnessDown: return QStringLiteral("brightnessDown");
    case MediaKey::volumeUp: return QStringLiteral("volumeUp");
    case MediaKey::volumeDown: return QStringLiteral("volumeDown");
    case MediaKey::mute: return QStringLiteral("mute");
    }
    return {};
}

QString eventTapCreationFailureText()
{
    return QStringLiteral("Event tap creation failed: is your application sandboxed?");
}

QString runLoopSourceCreationFailureText()
{
    return QStringLiteral("Runloop source creation failed");
}

Tapvane::Tapvane(std::unique_ptr<KeyTapBackend> backend, KeyPressMode mode, QList<MediaKey> keysToWatch,
                 bool observeBuiltIn, std::function<bool()> pointerOnBuiltIn, QObject* parent)
    : QObject(parent), backend_(std::move(backend)), mode_(mode), observeBuiltIn_(observeBuiltIn),
      pointerOnBuiltIn_(std::move(pointerOnBuiltIn))
{
    // Filled in before both copies are made, so keysToWatch() reports the full list as well.
    if (keysToWatch.isEmpty())
        keysToWatch = QList<MediaKey>(kAllMediaKeys.begin(), kAllMediaKeys.end());
    keysToWatch_ = keysToWatch;
    std::lock_guard lock(keysLock_);
    watchedKeysSnapshot_ = keysToWatch_;
}

Tapvane::~Tapvane()
{
    // Must come before the members go: the tap thread's callback still uses the lock and the
    // snapshot.
    if (backend_)
        backend_->stop();
}

bool Tapvane::start()
{
    if (started_)
        return true;
    QPointer<Tapvane> self(this);
    const bool ok = backend_ && backend_->start([this, self](MediaKey key, const KeyEvent& event) {
        // Tap thread: `this` stays valid until the backend has stopped, and the
        // backend stops before the object goes.
        {
            std::lock_guard lock(keysLock_);
            if (!watchedKeysSnapshot_.contains(key))
                return;
        }
        // Key and event are captured by value, because the backend's reference need not outlive
        // this callback.
        QMetaObject::invokeMethod(
            this, [self, key, event] {
                if (self)
                    self->deliver(key, event);
            },
            Qt::QueuedConnection);
    });
    if (!ok)
        return false;
    started_ = true;
    interceptMediaKeys_ = true;
    return true;
}

void Tapvane::stop()
{
    if (backend_)
        backend_->stop();
    // Stopping the backend does not recall calls already in the event queue; deliver() turns them
    // away by this flag.
    interceptMediaKeys_ = false;
}

QString Tapvane::errorText() const
{
    // Without a backend start() returns false, and this text gives the reason.
    return backend_ ? backend_->errorText() : eventTapCreationFailureText();
}

void Tapvane::deliver(MediaKey key, const KeyEvent& event)
{
    if (!interceptMediaKeys_)
        return;
    // The pointer is looked up at delivery, not when the key was pressed. An empty function skips
    // the filter; calling it would throw.
    if (!observeBuiltIn_ && pointerOnBuiltIn_ && pointerOnBuiltIn_())
        return;
    // One press and release gives one signal in keyDown or keyUp mode, two in keyDownAndUp.
    switch (mode_) {
    case KeyPressMode::keyDown:
        if (!event.keyPressed)
            return;
        break;
    case KeyPressMode::keyUp:
        if (event.keyPressed)
            return;
        break;
    case KeyPressMode::keyDownAndUp:
        break;
    }
    Q_EMIT mediaKeyPressed(key, event);
}

} // namespace tarvik

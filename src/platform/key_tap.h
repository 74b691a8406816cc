#pragma once

#include "platform/media_key.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace tarvik {

// Where key events come from: a listen-only source that runs on a thread of its own and
// never takes a key from anyone else.
class KeyTapBackend {
public:
    virtual ~KeyTapBackend() = default;
    using Sink = std::function<void(MediaKey, const KeyEvent&)>;
    // Installs the tap. Keys reach `sink` on the tap's thread until `stop()` returns.
    // False, with `errorText()` set, when the tap cannot be installed.
    virtual bool start(Sink sink) = 0;
    // Removes the tap and ends its thread; safe to call twice or before `start()`.
    virtual void stop() = 0;
    virtual QString errorText() const = 0;
};

// Makes a new key tap backend for every start of the key listener.
class KeyTapFactory {
public:
    virtual ~KeyTapFactory() = default;
    virtual std::unique_ptr<KeyTapBackend> makeKeyTap() = 0;
};

// Texts of the tap's failures.
QString eventTapCreationFailureText();
QString runLoopSourceCreationFailureText();

// The media, volume and brightness key tap: filters what its backend sees by the watched
// keys (on the tap thread) and by the key-press mode (on the GUI thread), and reports each
// key on the GUI thread while it is started. A key still queued when `stop()` runs is dropped.
class Tapvane : public QObject {
    Q_OBJECT
public:
    // An empty `keysToWatch` watches all ten keys. `pointerOnBuiltIn`, when given and
    // `observeBuiltIn` is false, drops keys pressed while the pointer is on the built-in screen.
    Tapvane(std::unique_ptr<KeyTapBackend> backend, KeyPressMode mode, QList<MediaKey> keysToWatch,
            bool observeBuiltIn = true, std::function<bool()> pointerOnBuiltIn = {}, QObject* parent = nullptr);
    ~Tapvane() override;

    // False when the tap could not be installed (nothing is then ever delivered).
    bool start();
    void stop();

    bool interceptMediaKeys() const { return interceptMediaKeys_; }
    QString errorText() const;
    const QList<MediaKey>& keysToWatch() const { return keysToWatch_; }
    KeyPressMode keyPressMode() const { return mode_; }

Q_SIGNALS:
    void mediaKeyPressed(tarvik::MediaKey key, const tarvik::KeyEvent& event);

private:
    void deliver(MediaKey key, const KeyEvent& event);

    std::unique_ptr<KeyTapBackend> backend_;
    KeyPressMode mode_;
    QList<MediaKey> keysToWatch_;
    bool observeBuiltIn_;
    std::function<bool()> pointerOnBuiltIn_;
    bool interceptMediaKeys_ = false;
    bool started_ = false;
    // The copy the tap thread reads.
    mutable std::mutex keysLock_;
    QList<MediaKey> watchedKeysSnapshot_;
};

} // namespace tarvik

#pragma once

#include "platform/key_tap.h"

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <cstdint>
#include <memory>

class QThread;
struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace tarvik::x11 {

// The key tap on X11: XInput 2.2 raw key events selected on the root window, on a
// connection of its own served by the thread "Tapvane Runloop". Raw events reach every
// client that asks, even while the desktop's daemon holds the keys by a passive grab, and
// take no key from anyone. They carry no auto-repeat: a held key repeats at the keyboard's
// XKB delay and rate. Keys are found by keysym and remapped when the keymap changes.
class X11KeyTap final : public KeyTapBackend {
public:
    // `display` empty: $DISPLAY.
    explicit X11KeyTap(QByteArray display = {});
    ~X11KeyTap() override;

    bool start(Sink sink) override;
    void stop() override;
    QString errorText() const override { return error_; }

    // The key a keysym stands for.
    static std::optional<MediaKey> mediaKeyForKeysym(std::uint32_t keysym);

    // The thread ended on its own (the X server went away).
    bool threadEnded() const { return threadEnded_; }

private:
    bool open();
    void closeConnection();
    void remap();
    void run();
    // `event` is an xcb_generic_event_t.
    void handle(void* event);

    QByteArray display_;
    QString error_;
    Sink sink_;
    xcb_connection_t* connection_ = nullptr;
    xkb_context* xkb_ = nullptr;
    std::int32_t keyboard_ = -1;
    std::uint8_t xinputOpcode_ = 0;
    std::uint8_t xkbEventBase_ = 0;
    QHash<std::uint32_t, MediaKey> keys_; // keycode -> key
    int wakePipe_[2] = {-1, -1};
    QThread* thread_ = nullptr;
    std::atomic<bool> threadEnded_{false};
    struct Repeat;
    std::unique_ptr<Repeat> repeat_;
};

// A new tap on the display Qt runs on, for every start of the key listener.
class X11KeyTapFactory final : public KeyTapFactory {
public:
    std::unique_ptr<KeyTapBackend> makeKeyTap() override;
};

} // namespace tarvik::x11

/*
 * Listens for raw key events on an X connection of its own and passes the media keys among them to
 * a sink. start() opens the connection and the wake pipe, then starts a thread in run(), which
 * waits for X events, due repeats or a byte from stop(). handle() looks key codes up in keys_, a
 * table that remap() builds from the keymap and rebuilds when the keyboard changes. While the
 * thread runs, the connection, the table and the repeater are used by it alone, and the sink is
 * called on it.
 */
#include "x11_key_tap.h"

#include "platform/key_repeater.h"
#include "x11_util.h"

#include <QLoggingCategory>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
// xkb.h names a member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace tarvik::x11 {

Q_LOGGING_CATEGORY(lcKeyTap, "tarvik.keytap")

namespace {

// Monotonic, so setting the system clock does not disturb repeats. 2 s and 345678901 ns give 2345.
std::int64_t nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

struct X11KeyTap::Repeat {
    KeyRepeater repeater;
};

X11KeyTap::X11KeyTap(QByteArray display) : display_(std::move(display)), repeat_(std::make_unique<Repeat>()) {}

X11KeyTap::~X11KeyTap()
{
    stop();
}

// Play and pause keysyms share one media key. A keysym without a match gives nullopt, and remap()
// then leaves its key out of the table.
std::optional<MediaKey> X11KeyTap::mediaKeyForKeysym(std::uint32_t keysym)
{
    switch (keysym) {
    case XKB_KEY_XF86AudioRaiseVolume: return MediaKey::volumeUp;
    case XKB_KEY_XF86AudioLowerVolume: return MediaKey::volumeDown;
    case XKB_KEY_XF86AudioMute: return MediaKey::mute;
    case XKB_KEY_XF86MonBrightnessUp: return MediaKey::brightnessUp;
    case XKB_KEY_XF86MonBrightnessDown: return MediaKey::brightnessDown;
    case XKB_KEY_XF86AudioPlay:
    case XKB_KEY_XF86AudioPause: return MediaKey::playPause;
    case XKB_KEY_XF86AudioNext: return MediaKey::next;
    case XKB_KEY_XF86AudioPrev: return MediaKey::previous;
    case XKB_KEY_XF86AudioForward: return MediaKey::fastForward;
    case XKB_KEY_XF86AudioRewind: return MediaKey::rewind;
    default: return std::nullopt;
    }
}

bool X11KeyTap::start(Sink sink)
{
    // A second start() keeps the running thread and the first sink; the new sink is not used.
    if (thread_)
        return true;
    if (!open()) {
        closeConnection();
        return false;
    }
    // Non-blocking, so the write in stop() cannot hang, and close-on-exec, so child processes do
    // not inherit the pipe.
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = runLoopSourceCreationFailureText();
        closeConnection();
        return false;
    }
    sink_ = std::move(sink);
    threadEnded_ = false;
    thread_ = QThread::create([this] { run(); });
    thread_->setObjectName(QStringLiteral("Tapvane Runloop"));
    thread_->start();
    return true;
}

void X11KeyTap::stop()
{
    // The thread is joined before the pipe, the connection and the sink go, because run() uses all
    // three. It must not be called from the sink, which would make the thread wait for itself.
    if (thread_) {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(wakePipe_[1], &byte, 1);
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    for (int& fd : wakePipe_) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    closeConnection();
    sink_ = nullptr;
}

bool X11KeyTap::open()
{
    // Set in advance so that each early return below leaves an error text; cleared only on
    // success.
    error_ = eventTapCreationFailureText();
    // A null name makes xcb use the DISPLAY variable.
    connection_ = xcb_connect(display_.isEmpty() ? nullptr : display_.constData(), nullptr);
    if (!connection_ || xcb_connection_has_error(connection_)) {
        qCWarning(lcKeyTap) << "cannot connect to the X display";
        return false;
    }
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(connection_, &xcb_input_id);
    // The version is asked for only when the extension is present, since xcb shuts down a
    // connection on which a request of an absent extension is sent.
    Reply<xcb_input_xi_query_version_reply_t> version(
        xi && xi->present
            ? xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr)
            : nullptr,
        &std::free);
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2)) {
        qCWarning(lcKeyTap) << "the X server lacks XInput 2.2";
        return false;
    }
    xinputOpcode_ = xi->major_opcode;
    if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkbEventBase_,
                                     nullptr)) {
        qCWarning(lcKeyTap) << "the X server lacks XKB";
        return false;
    }
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!xkb_)
        return false;
    keyboard_ = xkb_x11_get_core_keyboard_device_id(connection_);
    if (keyboard_ < 0)
        return false;
    remap();

    // Keymap and control changes, so the table and the repeat rate follow the keyboard.
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                            XCB_XKB_EVENT_TYPE_CONTROLS_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS;
    // mapParts appears twice: first as the bits to change, then as their new value.
    xcb_xkb_select_events(connection_, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, mapParts, mapParts, nullptr);

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // The server reads the mask words straight after the head, so bits must follow it directly;
    // the 1 in the head is the number of those words.
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    Reply<xcb_generic_error_t> failed(
        xcb_request_check(connection_, xcb_input_xi_select_events_checked(connection_, root, 1, &mask.head)),
        &std::free);
    if (failed)
        return false;
    error_.clear();
    return true;
}

void X11KeyTap::closeConnection()
{
    // Pointers are reset, so a second call does nothing, as when stop() follows a failed start().
    if (xkb_)
        xkb_context_unref(xkb_);
    xkb_ = nullptr;
    if (connection_)
        xcb_disconnect(connection_);
    connection_ = nullptr;
}

void X11KeyTap::remap()
{
    // If the keymap cannot be read the table stays empty, and no key reaches the sink until a
    // later remap() succeeds.
    keys_.clear();
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(xkb_, connection_, keyboard_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap) {
        for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
            const xkb_keysym_t* syms = nullptr;
            // Only the first layout's unshifted level is looked at, and the first media keysym
            // there wins. If code 123 carries XF86AudioRaiseVolume, keys_ maps 123 to volumeUp.
            const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
            for (int i = 0; i < n; ++i) {
                if (auto key = mediaKeyForKeysym(syms[i])) {
                    keys_.insert(code, *key);
                    break;
                }
            }
        }
        xkb_keymap_unref(keymap);
    }
    Reply<xcb_xkb_get_controls_reply_t> controls(
        xcb_xkb_get_controls_reply(connection_, xcb_xkb_get_controls(connection_, XCB_XKB_ID_USE_CORE_KBD), nullptr),
        &std::free);
    if (controls) {
        const bool repeats = controls->enabledControls & XCB_XKB_BOOL_CTRL_REPEAT_KEYS;
        // A delay of 500 and an interval of 33 are passed on as they are; with key repeat off in
        // the server the interval becomes 0. If the request fails, the earlier rates stay.
        repeat_->repeater.setRates(controls->repeatDelay, repeats ? controls->repeatInterval : 0);
    }
}

void X11KeyTap::run()
{
    const int xfd = xcb_get_file_descriptor(connection_);
    for (;;) {
        // Without a pending repeat poll() waits indefinitely. A repeat due at 5600 when it is 5100
        // gives 500 ms, and an overdue one gives 0.
        int timeout = -1;
        if (auto due = repeat_->repeater.nextDue())
            timeout = int(std::max<std::int64_t>(0, *due - nowMs()));
        pollfd fds[2] = {{xfd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR)
            break;
        // Checked before the events, so nothing more is delivered once stop() has been seen.
        // Returning here leaves threadEnded_ false; it is set only when the loop ends by itself.
        if (fds[1].revents)
            return; // stop()
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            handle(event);
            std::free(event);
        }
        if (xcb_connection_has_error(connection_)) {
            qCWarning(lcKeyTap) << "the X connection is gone: no more volume and brightness keys";
            break;
        }
        // The code is looked up again because a remap() since the press may have dropped it. The
        // last field is true for repeats and false for events from handle().
        if (auto code = repeat_->repeater.take(nowMs())) {
            if (auto it = keys_.constFind(*code); it != keys_.constEnd())
                sink_(*it, KeyEvent{std::int32_t(*code), 0, true, true});
        }
    }
    threadEnded_ = true;
}

void X11KeyTap::handle(void* generic)
{
    auto* event = static_cast<xcb_generic_event_t*>(generic);
    // The top bit marks events sent by another client and is no part of the type.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_GE_GENERIC) {
        auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
        if (ge->extension != xinputOpcode_)
            return;
        if (ge->event_type != XCB_INPUT_RAW_KEY_PRESS && ge->event_type != XCB_INPUT_RAW_KEY_RELEASE)
            return;
        auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
        const std::uint32_t code = raw->detail;
        const bool pressed = ge->event_type == XCB_INPUT_RAW_KEY_PRESS;
        const auto it = keys_.constFind(code);
        if (pressed) {
            if (it == keys_.constEnd()) {
                // Another key pressed ends the held key's repeats, as the server's own do.
                repeat_->repeater.cancel();
                return;
            }
            repeat_->repeater.press(code, nowMs());
        } else {
            // Comes before the table check, so a key that lost its mapping while held still stops
            // repeating.
            repeat_->repeater.release(code);
            if (it == keys_.constEnd())
                return;
        }
        sink_(*it, KeyEvent{std::int32_t(code), 0, pressed, false});
        return;
    }
    // XKB uses a single event code for all its events; the kind is in xkbType.
    if (type == xkbEventBase_) {
        const uint8_t xkbType = reinterpret_cast<xcb_xkb_new_keyboard_notify_event_t*>(event)->xkbType;
        if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY ||
            xkbType == XCB_XKB_CONTROLS_NOTIFY)
            remap();
    }
}

std::unique_ptr<KeyTapBackend> X11KeyTapFactory::makeKeyTap()
{
    // The tap gets the display name Qt uses and does not connect until start().
    return std::make_unique<X11KeyTap>(qtDisplayName());
}

} // namespace tarvik::x11

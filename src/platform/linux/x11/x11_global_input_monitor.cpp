#include "x11_global_input_monitor.h"

#include "x11_util.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>

#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcInputMonitor, "tarvik.platform.x11.input")

namespace tarvik::x11 {

namespace {

// Same mapping as Qt's for global positions: a screen keeps its native top-left corner
// and is scaled from there.
QPoint logicalFromNative(QPoint native)
{
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        const QRect logical = screen->geometry();
        const qreal factor = screen->devicePixelRatio();
        const QRect nativeRect(logical.topLeft(), logical.size() * factor);
        if (nativeRect.contains(native)) {
            const QPointF offset = QPointF(native - logical.topLeft()) / factor;
            return logical.topLeft() + offset.toPoint();
        }
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? native / primary->devicePixelRatio() : native;
}

Qt::MouseButton qtButton(uint32_t button)
{
    switch (button) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::MiddleButton;
    case 3: return Qt::RightButton;
    case 8: return Qt::BackButton;
    case 9: return Qt::ForwardButton;
    default: return Qt::NoButton; // 4 to 7 are wheel steps, not clicks
    }
}

} // namespace

X11GlobalInputMonitor::X11GlobalInputMonitor(QObject* parent) : GlobalInputMonitor(parent) {}

X11GlobalInputMonitor::~X11GlobalInputMonitor()
{
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

void X11GlobalInputMonitor::setWatchingButtons(bool on)
{
    if (on == buttons_)
        return;
    buttons_ = on;
    select();
}

void X11GlobalInputMonitor::setWatchingMotion(bool on)
{
    motionHolders_ = std::max(0, motionHolders_ + (on ? 1 : -1));
    if ((motionHolders_ > 0) == motion_)
        return;
    motion_ = motionHolders_ > 0;
    hasLastMotion_ = false;
    select();
}

// Opened on first use only, so a program that never watches holds no second connection.
bool X11GlobalInputMonitor::openConnection()
{
    if (connection_)
        return true;
    if (failed_)
        return false;
    failed_ = true;
    connection_ = connectToQtDisplay(&root_);
    if (!connection_) {
        qCWarning(lcInputMonitor) << "cannot open a connection to the X display" << qtDisplayName();
        return false;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection_, &xcb_input_id);
    // 2.1 at least: only then do raw events keep coming while another client holds a grab,
    // as every client does from a button press to its release.
    Reply<xcb_input_xi_query_version_reply_t> version(
        ext && ext->present
            ? xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr)
            : nullptr,
        &std::free);
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) {
        qCWarning(lcInputMonitor) << "the X server lacks XInput 2.1: no global pointer events";
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return false;
    }
    xinputOpcode_ = ext->major_opcode;
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, this, &X11GlobalInputMonitor::readEvents);
    failed_ = false;
    return true;
}

void X11GlobalInputMonitor::select()
{
    if (!connection_ && !buttons_ && !motion_)
        return;
    if (!openConnection())
        return;
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    if (buttons_)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    if (motion_)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    // Checked, so that the server has the new selection when this returns.
    std::free(xcb_request_check(connection_, xcb_input_xi_select_events_checked(connection_, root_, 1, &mask.head)));
    // Waiting for that answer may have moved events from the socket into xcb's queue, where
    // the notifier does not see them; they are read on the next turn, not at the next click.
    QMetaObject::invokeMethod(this, &X11GlobalInputMonitor::readEvents, Qt::QueuedConnection);
}

void X11GlobalInputMonitor::readEvents()
{
    QPointer<X11GlobalInputMonitor> alive(this);
    // Events read while waiting for a pointer reply are queued inside xcb without waking
    // the notifier again, hence the second pass over the queue.
    bool fromSocket = true;
    for (;;) {
        bool moved = false;
        std::vector<std::pair<bool, Qt::MouseButton>> buttons; // (pressed, button)
        while (xcb_generic_event_t* event = fromSocket ? xcb_poll_for_event(connection_)
                                                       : xcb_poll_for_queued_event(connection_)) {
            auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_GE_GENERIC && ge->extension == xinputOpcode_) {
                if (ge->event_type == XCB_INPUT_RAW_MOTION) {
                    moved = true;
                } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS
                           || ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE) {
                    auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event);
                    if (const Qt::MouseButton b = qtButton(raw->detail); b != Qt::NoButton)
                        buttons.emplace_back(ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS, b);
                }
            }
            std::free(event);
        }
        fromSocket = false;
        // What arrives after a switch-off was already on its way; it is not reported.
        moved = moved && motion_;
        if (!buttons_)
            buttons.clear();
        if (!moved && buttons.empty())
            break;

        Reply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr), &std::free);
        if (!pointer)
            break;
        const QPoint pos = logicalFromNative(QPoint(pointer->root_x, pointer->root_y));
        if (moved && (!hasLastMotion_ || pos != lastMotion_)) {
            hasLastMotion_ = true;
            lastMotion_ = pos;
            Q_EMIT mouseMoved(pos);
            if (!alive)
                return;
        }
        for (const auto& [pressed, button] : buttons) {
            if (!buttons_)
                break;
            if (pressed)
                Q_EMIT mouseDown(pos, button);
            else
                Q_EMIT mouseUp(pos, button);
            if (!alive)
                return;
        }
    }
    if (xcb_connection_has_error(connection_)) {
        qCWarning(lcInputMonitor) << "lost the X connection: no more global pointer events";
        notifier_->setEnabled(false);
    }
}

} // namespace tarvik::x11

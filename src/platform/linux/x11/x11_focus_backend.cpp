#include "x11_focus_backend.h"

#include "x11_util.h"

#include <QVariant>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace tarvik::x11 {

namespace {

// Kept on the window itself so that it goes away with it.
constexpr char kPreviousFocus[] = "_tarvik_focus_before_claim";

xcb_window_t inputFocus(xcb_connection_t* c)
{
    Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr),
                                             &std::free);
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

// The window the user works in: the window manager's active window when it keeps one,
// otherwise whatever holds the X input focus (possibly PointerRoot or None).
xcb_window_t activeWindow(xcb_connection_t* c)
{
    const xcb_window_t root = qtRoot();
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (wmSupports(c, root, active))
        return property32(c, root, active, XCB_ATOM_WINDOW).value(0, XCB_WINDOW_NONE);
    return inputFocus(c);
}

bool isViewable(xcb_connection_t* c, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool setInputFocus(xcb_connection_t* c, xcb_window_t window)
{
    // Checked: the window may vanish or be unmapped between our look and this request.
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME));
    std::free(error);
    return !error;
}

void returnFocus(xcb_connection_t* c, xcb_window_t from, xcb_window_t to)
{
    const xcb_window_t root = qtRoot();
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    const bool alive = to != XCB_WINDOW_NONE && to != XCB_INPUT_FOCUS_POINTER_ROOT && isViewable(c, to);
    if (alive && wmSupports(c, root, active)) {
        // As a pager: the user is returned to where they were, so focus-stealing prevention
        // must not refuse it as it would an application raising itself.
        requestActiveWindow(c, root, to, from);
        return;
    }
    // No window manager to ask, or nothing left to return to: set the focus ourselves. With
    // no window it follows the pointer, as X does when a focused window goes away.
    if (!alive || !setInputFocus(c, to))
        setInputFocus(c, XCB_INPUT_FOCUS_POINTER_ROOT);
}

} // namespace

void X11FocusBackend::claimKey(QWindow* window)
{
    xcb_connection_t* c = qtConnection();
    if (!window || !c)
        return;
    if (!window->property(kPreviousFocus).isValid()) {
        const xcb_window_t before = activeWindow(c);
        if (before != xcb_window_t(window->winId()))
            window->setProperty(kPreviousFocus, uint(before));
    }
    window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    window->requestActivate();
}

void X11FocusBackend::handBack(QWindow* window)
{
    xcb_connection_t* c = qtConnection();
    if (!window || !c)
        return;
    const QVariant before = window->property(kPreviousFocus);
    window->setProperty(kPreviousFocus, QVariant());
    // Asked of the server, not of Qt's focus state, which lags behind: a click elsewhere may
    // already have moved the keyboard, and that choice must not be undone.
    if (window->handle() && inputFocus(c) == xcb_window_t(window->winId()))
        returnFocus(c, xcb_window_t(window->winId()), before.isValid() ? before.toUInt() : uint(XCB_WINDOW_NONE));
    // Last: the property change it makes hands Qt a server time no older than the focus
    // change above. The server ignores focus requests older than the last focus change, so
    // with a stale time Qt's next activation would silently fail.
    window->setFlag(Qt::WindowDoesNotAcceptFocus, true);
}

bool X11FocusBackend::isKey(const QWindow* window) const
{
    xcb_connection_t* c = qtConnection();
    // The server's answer: Qt also counts as active a window it has only asked the window
    // manager to activate, since it hears its own request on the root window.
    return window && c && window->handle() && inputFocus(c) == xcb_window_t(window->winId());
}

Qt::MouseButtons X11FocusBackend::pressedButtons() const
{
    xcb_connection_t* c = qtConnection();
    if (!c)
        return Qt::NoButton;
    Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(c, xcb_query_pointer(c, qtRoot()), nullptr),
                                           &std::free);
    if (!reply)
        return Qt::NoButton;
    // The core state knows buttons 1 to 5 only; 4 and 5 are wheel steps, never held.
    Qt::MouseButtons buttons;
    buttons.setFlag(Qt::LeftButton, reply->mask & XCB_BUTTON_MASK_1);
    buttons.setFlag(Qt::MiddleButton, reply->mask & XCB_BUTTON_MASK_2);
    buttons.setFlag(Qt::RightButton, reply->mask & XCB_BUTTON_MASK_3);
    return buttons;
}

} // namespace tarvik::x11

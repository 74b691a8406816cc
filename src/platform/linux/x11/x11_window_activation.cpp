/*
 * Brings a window of a given process to the front. It takes the first top-level window whose
 * _NET_WM_PID matches, then asks the window manager to activate it or, where that isn't supported,
 * raises and focuses the window itself. True means that a window was found and the requests were
 * sent, not that the focus moved.
 */
#include "x11_window_activation.h"

#include "x11_util.h"

namespace tarvik::x11 {

namespace {

// The window manager's list of managed windows, else the root's children (no manager).
QList<uint32_t> topLevelWindows(xcb_connection_t* c, xcb_window_t root)
{
    QList<uint32_t> windows = property32(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (!windows.isEmpty())
        return windows;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Topmost first: the window the user saw last.
    for (int i = count - 1; i >= 0; --i)
        windows << children[i];
    return windows;
}

bool viewableWindow(xcb_connection_t* c, xcb_window_t window)
{
    Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

} // namespace

bool activateWindowOfProcess(qint32 pid)
{
    xcb_connection_t* c = qtConnection();
    if (!c || pid <= 0)
        return false;
    const xcb_window_t root = qtRoot();
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    xcb_window_t target = XCB_WINDOW_NONE;
    for (uint32_t window : topLevelWindows(c, root)) {
        // A window without the property reads as 0, which can't match because `pid` is above 0
        // here.
        if (property32(c, window, pidAtom, XCB_ATOM_CARDINAL).value(0, 0) == uint32_t(pid)) {
            target = window;
            break;
        }
    }
    if (target == XCB_WINDOW_NONE)
        return false;
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    // Without this support the message would go unanswered, so the code below restacks and focuses
    // directly.
    if (wmSupports(c, root, active)) {
        requestActiveWindow(c, root, target, XCB_WINDOW_NONE);
        return true;
    }
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, target, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // The server refuses to focus a window that isn't viewable, so a hidden or minimized one is
    // just raised in the stacking order.
    if (viewableWindow(c, target)) {
        // Checked: the window may go away between our look and this request.
        std::free(xcb_request_check(
            c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME)));
    }
    xcb_flush(c);
    return true;
}

} // namespace tarvik::x11

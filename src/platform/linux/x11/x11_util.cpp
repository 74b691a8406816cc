/*
 * Gathers the X11 groundwork of the backends: reaching Qt's display, opening a second connection
 * to it, and small property and window manager requests. The Qt accessors go through `qtX11` and
 * answer with null, empty or 0 when Qt does not run on X11. `atom` and `property32` wait for the
 * server's reply, whereas `requestActiveWindow` sends its message without waiting for an outcome.
 */
#include "x11_util.h"

#include <QGuiApplication>
#include <QHash>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvik::x11 {

namespace {

QNativeInterface::QX11Application* qtX11()
{
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

} // namespace

xcb_connection_t* qtConnection()
{
    auto* x = qtX11();
    return x ? x->connection() : nullptr;
}

QByteArray qtDisplayName()
{
    auto* x = qtX11();
    Display* display = x ? x->display() : nullptr;
    return display ? QByteArray(DisplayString(display)) : QByteArray();
}

int qtScreenNumber()
{
    auto* x = qtX11();
    Display* display = x ? x->display() : nullptr;
    return display ? DefaultScreen(display) : 0;
}

namespace {

xcb_window_t screenRoot(xcb_connection_t* c, int screen)
{
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen if the number is too high: with two screens, 3 gives the root of
    // the second.
    for (; screen > 0 && it.rem > 1; --screen)
        xcb_screen_next(&it);
    return it.data ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

xcb_window_t qtRoot()
{
    xcb_connection_t* c = qtConnection();
    return c ? screenRoot(c, qtScreenNumber()) : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_connection_t* connectToQtDisplay(xcb_window_t* root)
{
    const QByteArray display = qtDisplayName();
    int screen = 0;
    // A null name makes xcb use $DISPLAY. `screen` receives the screen number in the display name,
    // and `*root` is written on success alone.
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    *root = screenRoot(c, screen);
    return c;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The cache has no lock, so calls must stay on one thread. A failed request is not stored and
    // is tried again at the next call.
    static QHash<QByteArray, xcb_atom_t> cache;
    const QByteArray key(name);
    if (auto it = cache.constFind(key); it != cache.cend())
        return *it;
    auto cookie = xcb_intern_atom(c, 0, uint16_t(key.size()), key.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    if (!reply)
        return XCB_ATOM_NONE;
    cache.insert(key, reply->atom);
    return reply->atom;
}

QList<uint32_t> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                           xcb_atom_t type)
{
    // The length counts 4-byte units, so at most 1024 items come back.
    auto cookie = xcb_get_property(c, 0, window, property, type, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    // The length is in bytes: 12 bytes make 3 items.
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    QList<uint32_t> values(n);
    std::memcpy(values.data(), xcb_get_property_value(reply.get()), size_t(n) * 4);
    return values;
}

bool wmSupports(xcb_connection_t* c, xcb_window_t root, xcb_atom_t hint)
{
    return property32(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM).contains(hint);
}

void requestActiveWindow(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_window_t from)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = from;
    // Sent to the root with the substructure masks, which is how a client message reaches the
    // window manager; `event.window` tells it which window is meant.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

} // namespace tarvik::x11

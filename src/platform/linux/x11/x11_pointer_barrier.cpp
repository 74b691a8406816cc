/*
 * Stands one horizontal line on the X server that the pointer may cross downwards but not upwards.
 * `raise` drops the old line, opens the private connection if there is none yet, turns logical
 * coordinates into server pixels and waits for the server's verdict; `lower` removes the line.
 * `barrier_` holds an id just while a line stands, so `lower` does nothing when called twice or
 * before any `raise`.
 */
#include "platform/linux/x11/x11_pointer_barrier.h"

#include "platform/linux/x11/x11_util.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace tarvik::x11 {

namespace {

int16_t clampCoordinate(double v)
{
    // lround has no defined result for NaN or infinity, so these become 0. The clamp keeps the
    // cast from wrapping: 40000 becomes 32767.
    if (!std::isfinite(v))
        return 0;
    return int16_t(std::clamp(std::lround(v), long(std::numeric_limits<int16_t>::min()),
                              long(std::numeric_limits<int16_t>::max())));
}

// Global logical coordinates to the server's pixels: each screen keeps its top-left corner
// and scales what lies right of and below it.
QPointF nativeOf(QPointF logical)
{
    QScreen* screen = QGuiApplication::screenAt(logical.toPoint());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return logical;
    const QPointF origin = screen->geometry().topLeft();
    // With a screen at (1920, 0) and a ratio of 2, logical (2020, 50) lies 100 right and 50 down,
    // which gives (2120, 100).
    return origin + (logical - origin) * screen->devicePixelRatio();
}

} // namespace

X11PointerBarrier::X11PointerBarrier() = default;

X11PointerBarrier::~X11PointerBarrier()
{
    if (c_)
        xcb_disconnect(c_); // takes any barrier with it
}

bool X11PointerBarrier::connect()
{
    if (c_)
        return true;
    if (unusable_ || !qtConnection())
        return false;
    // Set ahead of the attempt so that each early return below leaves it set; success clears it at
    // the end.
    unusable_ = true;
    int screen = 0;
    xcb_connection_t* c = xcb_connect(qtDisplayName().constData(), &screen);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even when it fails, and that object still has to be
        // released.
        xcb_disconnect(c);
        return false;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    std::unique_ptr<xcb_xfixes_query_version_reply_t, decltype(&std::free)> version(
        ext && ext->present ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr)
                            : nullptr,
        &std::free);
    if (!version || version->major_version < 5) {
        xcb_disconnect(c);
        return false;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (; screen > 0 && it.rem > 1; --screen)
        xcb_screen_next(&it);
    root_ = it.data->root;
    c_ = c;
    unusable_ = false;
    return true;
}

bool X11PointerBarrier::raise(double minX, double maxX, double y)
{
    lower();
    if (!connect())
        return false;
    const QPointF left = nativeOf(QPointF(std::min(minX, maxX), y));
    const QPointF right = nativeOf(QPointF(std::max(minX, maxX), y));
    const int16_t x1 = clampCoordinate(left.x());
    // A barrier of one point is refused by the server.
    const int16_t x2 = std::max<int16_t>(clampCoordinate(right.x()), int16_t(x1 + 1));
    const int16_t row = clampCoordinate(left.y());
    const uint32_t id = xcb_generate_id(c_);
    // The directions name the way the pointer may pass, here down the screen. The casts keep the
    // bits of negative coordinates. The check below waits for the server, so the barrier stands
    // once `raise` returns true.
    const xcb_void_cookie_t cookie = xcb_xfixes_create_pointer_barrier_checked(
        c_, id, root_, uint16_t(x1), uint16_t(row), uint16_t(x2), uint16_t(row),
        XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_Y, 0, nullptr);
    if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
        std::free(error);
        return false;
    }
    barrier_ = id;
    return true;
}

void X11PointerBarrier::lower()
{
    if (!c_ || barrier_ == 0)
        return;
    // Checked and discarded: an error of it must not pile up in a queue nobody reads.
    const xcb_void_cookie_t cookie = xcb_xfixes_delete_pointer_barrier_checked(c_, barrier_);
    xcb_discard_reply(c_, cookie.sequence);
    xcb_flush(c_);
    barrier_ = 0;
}

} // namespace tarvik::x11

#include "x11_input_region.h"

#include "x11_util.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPolygonF>
#include <QRegion>
#include <QScreen>
#include <QTransform>
#include <QWindow>

#include <xcb/shape.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcInputRegion, "tarvik.platform.x11.shape")

namespace tarvik::x11 {

namespace {

// The connection and native window for a shape request, or null when Shape is missing.
xcb_connection_t* shapeConnection(QWindow* window, xcb_window_t* id)
{
    xcb_connection_t* c = qtConnection();
    if (!c || !window)
        return nullptr;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shape_id);
    if (!ext || !ext->present) {
        static bool warned = false;
        if (!std::exchange(warned, true))
            qCWarning(lcInputRegion) << "the X server has no Shape extension: windows take input everywhere";
        return nullptr;
    }
    *id = xcb_window_t(window->winId());
    return c;
}

void setShape(QWindow* window, xcb_shape_kind_t kind, const QRegion& device)
{
    xcb_window_t id = XCB_WINDOW_NONE;
    xcb_connection_t* c = shapeConnection(window, &id);
    if (!c)
        return;
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(size_t(device.rectCount()));
    for (const QRect& r : device)
        rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         uint32_t(rects.size()), rects.data());
    xcb_flush(c);
}

// No shape of this kind: the window's own rectangle, following later resizes.
void resetShape(QWindow* window, xcb_shape_kind_t kind)
{
    xcb_window_t id = XCB_WINDOW_NONE;
    xcb_connection_t* c = shapeConnection(window, &id);
    if (!c)
        return;
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, id, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
}

// Logical window coordinates to device pixels. Edges are rounded rather than sizes so
// that neighbouring rectangles stay seamless at fractional scales.
QRegion deviceRegion(const QRegion& logical, qreal dpr)
{
    if (dpr == 1.0)
        return logical;
    QRegion device;
    for (const QRect& r : logical) {
        const QPoint topLeft(qRound(r.x() * dpr), qRound(r.y() * dpr));
        const QPoint end(qRound((r.x() + r.width()) * dpr), qRound((r.y() + r.height()) * dpr));
        device += QRect(topLeft, end - QPoint(1, 1));
    }
    return device;
}

QRegion deviceRegion(const QPolygonF& logical, qreal dpr)
{
    return QRegion(QTransform::fromScale(dpr, dpr).map(logical).toPolygon(), Qt::WindingFill);
}

} // namespace

void X11InputRegion::setInputRegion(QWindow* window, const QRegion& region)
{
    if (window)
        setShape(window, XCB_SHAPE_SK_INPUT, deviceRegion(region, window->devicePixelRatio()));
}

void X11InputRegion::setInputPolygon(QWindow* window, const QPolygonF& polygon)
{
    if (window)
        setShape(window, XCB_SHAPE_SK_INPUT, deviceRegion(polygon, window->devicePixelRatio()));
}

void X11InputRegion::setInputEverywhere(QWindow* window)
{
    resetShape(window, XCB_SHAPE_SK_INPUT);
}

void X11InputRegion::setInputNowhere(QWindow* window)
{
    setShape(window, XCB_SHAPE_SK_INPUT, QRegion());
}

void X11InputRegion::setBoundingRegion(QWindow* window, const QRegion& region)
{
    if (window)
        setShape(window, XCB_SHAPE_SK_BOUNDING, deviceRegion(region, window->devicePixelRatio()));
}

void X11InputRegion::clearBoundingRegion(QWindow* window)
{
    resetShape(window, XCB_SHAPE_SK_BOUNDING);
}

bool X11InputRegion::compositingManagerRunning(const QScreen* screen) const
{
    xcb_connection_t* c = qtConnection();
    if (!c)
        return false;
    // A compositing manager owns _NET_WM_CM_S<n> for the X screen <n> it composites. Qt
    // puts every monitor of a desktop on one X screen; when there are several X screens,
    // the monitor's is the one whose root is as large as the monitor's desktop.
    int number = qtScreenNumber();
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (screen && xcb_setup_roots_length(setup) > 1) {
        const QSize desktop = screen->virtualSize() * screen->devicePixelRatio();
        int n = 0;
        for (auto it = xcb_setup_roots_iterator(setup); it.rem > 0; xcb_screen_next(&it), ++n) {
            if (QSize(it.data->width_in_pixels, it.data->height_in_pixels) == desktop) {
                number = n;
                break;
            }
        }
    }
    const xcb_atom_t selection = atom(c, QByteArray("_NET_WM_CM_S" + QByteArray::number(number)).constData());
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace tarvik::x11

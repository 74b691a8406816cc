#pragma once

// Helpers for the tests that run against a real X server: a connection of the test's own,
// which sees the server as any other client does, windows of another client, and real
// input through xdotool.

#include <QGuiApplication>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QProcess>
#include <QRasterWindow>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvik::testing {

template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

class XConnection {
public:
    XConnection()
    {
        int screen = 0;
        c_ = xcb_connect(nullptr, &screen);
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (; screen > 0; --screen)
            xcb_screen_next(&it);
        root_ = it.data->root;
    }
    ~XConnection() { xcb_disconnect(c_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const
    {
        XReply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QList<uint32_t> property32(xcb_window_t w, const char* name, xcb_atom_t type) const
    {
        XReply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atom(name), type, 0, 1024), nullptr),
            &std::free);
        if (!r || r->format != 32)
            return {};
        QList<uint32_t> values(xcb_get_property_value_length(r.get()) / 4);
        std::memcpy(values.data(), xcb_get_property_value(r.get()), size_t(values.size()) * 4);
        return values;
    }

    void setProperty32(xcb_window_t w, const char* name, xcb_atom_t type, const QList<uint32_t>& values) const
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom(name), type, 32, uint32_t(values.size()),
                            values.constData());
    }

    xcb_window_t inputFocus() const
    {
        XReply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr),
                                              &std::free);
        return r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
    }

    // A round trip: every request sent before it has been carried out.
    void sync() const { inputFocus(); }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// Carries out Qt's pending requests before another client acts on the server.
inline void syncQt()
{
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A mapped top-level window of another client, in device pixels, that takes button events.
class ForeignWindow {
public:
    explicit ForeignWindow(const XConnection& x, QRect native) : x_(x)
    {
        id_ = xcb_generate_id(x.get());
        const uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
                                          | XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, id_, x.root(), int16_t(native.x()), int16_t(native.y()),
                          uint16_t(native.width()), uint16_t(native.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        xcb_map_window(x.get(), id_);
        x.sync();
    }
    ~ForeignWindow()
    {
        xcb_destroy_window(x_.get(), id_);
        x_.sync();
    }

    xcb_window_t id() const { return id_; }

    // Reads what has arrived so far; call inside QTRY_ loops.
    int presses()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x_.get())) {
            if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS)
                ++presses_;
            std::free(e);
        }
        return presses_;
    }
    // Every press of an input the server has already carried out: after a round trip,
    // nothing the server sent before can still be on its way.
    int settledPresses()
    {
        x_.sync();
        return presses();
    }

private:
    const XConnection& x_;
    xcb_window_t id_ = XCB_WINDOW_NONE;
    int presses_ = 0;
};

// Real input from outside the program, as the XTest extension delivers it.
inline bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

inline QStringList at(QPoint native)
{
    return {QStringLiteral("mousemove"), QString::number(native.x()), QString::number(native.y())};
}

// Global logical to device pixels on the single virtual screen the tests run on.
inline QPoint nativeFromLogical(QPoint logical)
{
    return logical * QGuiApplication::primaryScreen()->devicePixelRatio();
}

// A plain window that records the presses Qt delivers to it.
class PressRecorder : public QRasterWindow {
public:
    int presses = 0;
    QPoint lastPress;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        ++presses;
        lastPress = e->position().toPoint();
    }
    void paintEvent(QPaintEvent*) override {}
};

} // namespace tarvik::testing

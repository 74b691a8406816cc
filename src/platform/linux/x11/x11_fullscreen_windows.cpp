/*
 * Reads the window manager's client list and each listed window's state, type, process id and
 * position, and hands them to fullscreenScreens() to get flags for the given screens.
 * X11FullscreenWindows posts the work to a WindowScanner, which does its X traffic on the worker
 * thread. There start() runs first, scans follow in the order they were posted, and stop() runs
 * before the thread ends. Property changes travel the other way: drain() turns them into
 * changed(), which is connected to somethingChanged().
 */
#include "platform/linux/x11/x11_fullscreen_windows.h"

#include "x11_util.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace tarvik::x11 {

namespace {

Q_LOGGING_CATEGORY(lcFullscreen, "tarvik.fullscreen")

template <class T>
Reply<T> reply(T* r)
{
    // xcb allocates replies with malloc, hence free(). A failed request gives a null reply, which
    // the callers test for.
    return Reply<T>(r, &std::free);
}

} // namespace

// Lives on the worker thread; owns its X connection.
class WindowScanner : public QObject {
    Q_OBJECT
public:
    void start()
    {
        c_ = xcb_connect(nullptr, nullptr);
        // xcb_connect() returns an object even on failure, and that object still needs
        // xcb_disconnect(). c_ is then null, which scan() and drain() check.
        if (xcb_connection_has_error(c_)) {
            qCDebug(lcFullscreen) << "no X connection for the fullscreen scan";
            xcb_disconnect(c_);
            c_ = nullptr;
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const char* names[] = {"_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW", "_NET_CURRENT_DESKTOP",
                               "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_PID"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            cookies[i] = xcb_intern_atom(c_, 0, uint16_t(strlen(names[i])), names[i]);
        // Same order as names: a new atom has to go to the same place in both arrays.
        xcb_atom_t* out[] = {&clientList_, &activeWindow_, &currentDesktop_, &wmState_,
                             &fullscreen_, &windowType_, &typeNormal_, &wmPid_};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            auto r = reply(xcb_intern_atom_reply(c_, cookies[i], nullptr));
            *out[i] = r ? r->atom : XCB_ATOM_NONE;
        }
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Event masks are kept per client, so selections made by other connections stay as they
        // are. The flush sends the request now instead of leaving it in xcb's buffer.
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &WindowScanner::drain);
    }

    void stop()
    {
        // The notifier goes first, while its descriptor is still open. After a failed start() both
        // pointers are null and nothing happens.
        delete notifier_;
        notifier_ = nullptr;
        if (c_)
            xcb_disconnect(c_);
        c_ = nullptr;
    }

    QList<bool> scan(const QList<QRect>& screens)
    {
        // Without a connection no screen counts as covered: three screens give three false values.
        if (!c_)
            return QList<bool>(screens.size(), false);
        const QList<ScannedWindow> windows = readWindows();
        // Waiting for the replies may have moved events from the socket into xcb's queue, where
        // the notifier does not see them; they are read here.
        drain();
        return fullscreenScreens(windows, screens);
    }

Q_SIGNALS:
    void changed();

private:
    std::vector<xcb_window_t> clients()
    {
        auto r = reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root_, clientList_, XCB_ATOM_WINDOW, 0, 4096), nullptr));
        if (!r || r->format != 32)
            return {};
        const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
        // The value length is in bytes and a window id takes four: 20 bytes are 5 windows.
        return std::vector<xcb_window_t>(w, w + xcb_get_property_value_length(r.get()) / 4);
    }

    static bool hasAtom(xcb_get_property_reply_t* r, xcb_atom_t atom)
    {
        // An absent property answers with format 0 and so holds no atom.
        if (!r || r->format != 32 || r->type != XCB_ATOM_ATOM)
            return false;
        const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r) / 4;
        return std::find(a, a + n, atom) != a + n;
    }

    // Every request goes out before the first reply is read, so a scan costs about one
    // round trip. A window destroyed meanwhile answers with errors and is skipped.
    QList<ScannedWindow> readWindows()
    {
        const std::vector<xcb_window_t> list = clients();
        struct Pending {
            xcb_window_t window;
            xcb_get_property_cookie_t state, type, pid;
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t origin;
        };
        std::vector<Pending> pending;
        pending.reserve(list.size());
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        for (xcb_window_t w : list) {
            // Watched from now on, so a change of its state starts a scan.
            xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
            // The server handles requests in order, so with the mask set first, a change of state
            // is either in this reply or announced by an event.
            pending.push_back({w, xcb_get_property(c_, 0, w, wmState_, XCB_ATOM_ATOM, 0, 64),
                               xcb_get_property(c_, 0, w, windowType_, XCB_ATOM_ATOM, 0, 64),
                               xcb_get_property(c_, 0, w, wmPid_, XCB_ATOM_CARDINAL, 0, 1), xcb_get_geometry(c_, w),
                               xcb_translate_coordinates(c_, w, root_, 0, 0)});
        }
        const uint32_t ownPid = uint32_t(getpid());
        QList<ScannedWindow> out;
        for (const Pending& p : pending) {
            // All five replies are collected before a window can be skipped; an unclaimed one
            // would stay in xcb's memory.
            auto state = reply(xcb_get_property_reply(c_, p.state, nullptr));
            auto type = reply(xcb_get_property_reply(c_, p.type, nullptr));
            auto pid = reply(xcb_get_property_reply(c_, p.pid, nullptr));
            auto geometry = reply(xcb_get_geometry_reply(c_, p.geometry, nullptr));
            auto origin = reply(xcb_translate_coordinates_reply(c_, p.origin, nullptr));
            if (!geometry || !origin)
                continue;
            ScannedWindow w;
            // xcb_get_geometry() gives a position relative to the parent, which may be a window
            // manager's frame, so the window's own (0, 0) is translated to the root instead.
            w.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
            w.fullscreen = hasAtom(state.get(), fullscreen_);
            // No type counts as normal; any other type (dock, desktop, splash...) does not.
            const bool typed = type && type->format == 32 && xcb_get_property_value_length(type.get()) >= 4;
            // The normal type may stand anywhere in the list, so a window naming a more specific
            // type before it still counts.
            w.ordinary = !typed || hasAtom(type.get(), typeNormal_);
            if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4
                && *static_cast<const uint32_t*>(xcb_get_property_value(pid.get())) == ownPid)
                w.ordinary = false;
            out << w;
        }
        return out;
    }

    void drain()
    {
        if (!c_)
            return;
        // One signal per pass: ten matching events read together emit changed() once.
        bool any = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                any |= p->atom == clientList_ || p->atom == activeWindow_ || p->atom == currentDesktop_
                       || p->atom == wmState_;
            }
            std::free(e); // errors of windows gone mid-scan end here too
        }
        if (any)
            Q_EMIT changed();
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t clientList_ = XCB_ATOM_NONE, activeWindow_ = XCB_ATOM_NONE, currentDesktop_ = XCB_ATOM_NONE,
               wmState_ = XCB_ATOM_NONE, fullscreen_ = XCB_ATOM_NONE, windowType_ = XCB_ATOM_NONE,
               typeNormal_ = XCB_ATOM_NONE, wmPid_ = XCB_ATOM_NONE;
    QSocketNotifier* notifier_ = nullptr;
};

X11FullscreenWindows::X11FullscreenWindows(QObject* parent) : FullscreenWindows(parent)
{
    thread_.setObjectName(QStringLiteral("FullscreenMonitor.scan"));
    // No parent, since an object with a parent cannot be moved to another thread; it is deleted
    // through the thread's finished signal instead.
    scanner_ = new WindowScanner;
    scanner_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, scanner_, &QObject::deleteLater);
    connect(scanner_, &WindowScanner::changed, this, &FullscreenWindows::somethingChanged);
    thread_.start();
    // Queued before a scan() can be, so the connection attempt is over when the first scan runs.
    QMetaObject::invokeMethod(scanner_, &WindowScanner::start, Qt::QueuedConnection);
}

X11FullscreenWindows::~X11FullscreenWindows()
{
    // Needs the worker's event loop, so it comes before quit(). It blocks until the notifier and
    // the connection are gone, both released on the thread that used them.
    QMetaObject::invokeMethod(scanner_, &WindowScanner::stop, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void X11FullscreenWindows::scan(const QList<QRect>& screens, QObject* context, std::function<void(QList<bool>)> done)
{
    const QPointer<QObject> target(context);
    // Returns at once: the scan runs on the worker, and done is called later from the event loop
    // of context's thread.
    QMetaObject::invokeMethod(scanner_, [scanner = scanner_, screens, target, done = std::move(done)] {
        const QList<bool> flags = scanner->scan(screens);
        if (target)
            QMetaObject::invokeMethod(target, [done, flags] { done(flags); }, Qt::QueuedConnection);
    });
}

} // namespace tarvik::x11

#include "x11_fullscreen_windows.moc"

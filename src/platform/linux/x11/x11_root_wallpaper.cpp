/*
 * Feeds the desktop picture to a WallpaperSource, from the root window's pixmap first and the
 * settings' file second. RootPixmapWatcher reads the pixmap on its own thread and emits `read`,
 * which arrives queued on the thread of X11RootWallpaper; a null image there means falling back to
 * the file. Files are decoded on the global thread pool and come back by a queued call.
 * `fileRequest_` numbers these reads, so a result overtaken by a newer request or by a root
 * picture is dropped.
 */
#include "platform/linux/x11/x11_root_wallpaper.h"

#include "x11_util.h"

#include "platform/desktop_settings.h"
#include "platform/wallpaper_source.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QUrl>
#include <QThreadPool>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvik::x11 {

namespace {

Q_LOGGING_CATEGORY(lcWallpaper, "tarvik.wallpaper")

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kMaxSide = 16384;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    // The 1 asks for an existing atom without creating it; an unknown name comes back as None,
    // which `pixmapOf` takes as no pixmap.
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr),
                                     &std::free);
    return r ? r->atom : XCB_ATOM_NONE;
}

} // namespace

QImage readWallpaperFile(const QString& uri)
{
    const QUrl url(uri);
    const QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? uri : QString());
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > kMaxFileBytes)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size comes from the reader before the full decode, so an oversized picture is refused
    // without allocating its pixels. A format that doesn't tell its size passes on to the decoder.
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        return {};
    return reader.read();
}

// Lives on the worker thread; owns its own X connection.
class RootPixmapWatcher : public QObject {
    Q_OBJECT
public:
    void start()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            qCDebug(lcWallpaper) << "no X connection for the wallpaper";
            // The null picture sends the owner to the settings' file. The failed connection is
            // kept for `stop` to release.
            Q_EMIT read(QImage());
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        rootAtom_ = internAtom(connection_, "_XROOTPMAP_ID");
        esetrootAtom_ = internAtom(connection_, "ESETROOT_PMAP_ID");
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Events are selected before the first read, so a change made during that read still
        // arrives as an event.
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &RootPixmapWatcher::drain);
        Q_EMIT read(readRoot());
        // The replies awaited above may have pulled events off the socket already, and the
        // notifier would not fire for those.
        drain();
    }

    void stop()
    {
        // The notifier goes first because it watches the connection's descriptor, which the
        // disconnect closes. Both belong to the worker thread, so this must run there.
        delete notifier_;
        notifier_ = nullptr;
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
    }

Q_SIGNALS:
    void read(const QImage& picture);

private:
    void drain()
    {
        // Reading the picture may pull later events into xcb's queue, where the socket
        // notifier never sees them: keep going until the queue is empty.
        for (;;) {
            bool changed = false;
            while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
                if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                    // A setter may write both properties, one event each; events queued together
                    // lead to a single read of the picture.
                    changed |= p->atom == rootAtom_ || p->atom == esetrootAtom_;
                }
                std::free(e);
            }
            if (!changed)
                return;
            Q_EMIT read(readRoot());
        }
    }

    xcb_pixmap_t pixmapOf(xcb_atom_t atom)
    {
        if (atom == XCB_ATOM_NONE)
            return XCB_NONE;
        Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, root_, atom, XCB_ATOM_PIXMAP, 0, 1), nullptr),
            &std::free);
        // The value length is in bytes: one pixmap id takes 4, and an empty property has 0.
        if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
            return XCB_NONE;
        return *static_cast<xcb_pixmap_t*>(xcb_get_property_value(r.get()));
    }

    QImage readRoot()
    {
        xcb_pixmap_t pixmap = pixmapOf(rootAtom_);
        if (pixmap == XCB_NONE)
            pixmap = pixmapOf(esetrootAtom_);
        if (pixmap == XCB_NONE)
            return {};
        // The pixmap belongs to another client and may be freed at any moment; a request on it
        // then fails, the reply is null and the result is no picture.
        Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, pixmap), nullptr),
                                          &std::free);
        if (!g || g->width == 0 || g->height == 0 || (g->depth != 24 && g->depth != 32))
            return {};
        Reply<xcb_get_image_reply_t> img(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, g->width,
                                              g->height, ~0u),
                                nullptr),
            &std::free);
        if (!img)
            return {};
        const int bytes = xcb_get_image_data_length(img.get());
        const qsizetype stride = qsizetype(g->width) * 4;
        // A 1920x1080 picture has a stride of 7680 and needs 8294400 bytes; a shorter reply would
        // let QImage read past its end. The QImage below only wraps the reply's memory, so `copy`
        // is needed before the reply is freed.
        if (bytes < stride * g->height)
            return {};
        // 24- and 32-bit visuals come as 32-bit pixels in the server's byte order (little-endian here).
        return QImage(xcb_get_image_data(img.get()), g->width, g->height, stride, QImage::Format_RGB32).copy();
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t rootAtom_ = XCB_ATOM_NONE;
    xcb_atom_t esetrootAtom_ = XCB_ATOM_NONE;
    QSocketNotifier* notifier_ = nullptr;
};

X11RootWallpaper::X11RootWallpaper(WallpaperSource* target, DesktopSettings* settings, QObject* parent)
    : QObject(parent)
    , target_(target)
    , settings_(settings)
{
    thread_.setObjectName(QStringLiteral("Wallpaper.x11"));
    // Made without a parent, since Qt refuses to move an object that has one to another thread.
    // The thread's `finished` signal deletes it instead.
    watcher_ = new RootPixmapWatcher;
    watcher_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, watcher_, &QObject::deleteLater);
    connect(watcher_, &RootPixmapWatcher::read, this, &X11RootWallpaper::rootPictureRead);
    if (settings_)
        connect(settings_, &DesktopSettings::wallpaperUriChanged, this, [this] {
            // While the root window has a picture, a new file setting changes nothing; it is read
            // later if that picture goes away.
            if (!hasRootPicture_)
                settleFromFile();
        });
    thread_.start();
    QMetaObject::invokeMethod(watcher_, &RootPixmapWatcher::start, Qt::QueuedConnection);
}

X11RootWallpaper::~X11RootWallpaper()
{
    // Blocks until the watcher has closed its connection on its own thread, which needs that event
    // loop still running, hence before `quit`. Destroying this object on the worker thread would
    // deadlock here.
    QMetaObject::invokeMethod(watcher_, &RootPixmapWatcher::stop, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void X11RootWallpaper::rootPictureRead(const QImage& picture)
{
    hasRootPicture_ = !picture.isNull();
    if (hasRootPicture_) {
        ++fileRequest_; // a pending file read is stale now
        if (target_)
            target_->setPicture(picture, WallpaperSource::Kind::desktop);
        Q_EMIT updated();
        return;
    }
    settleFromFile();
}

void X11RootWallpaper::settleFromFile()
{
    const QString uri = settings_ ? settings_->wallpaperUri() : QString();
    // Counted up even when the URI is empty, so that a slower read of the previous file can't
    // replace the cleared picture.
    const quint64 request = ++fileRequest_;
    if (uri.isEmpty()) {
        if (target_)
            target_->setPicture({}, WallpaperSource::Kind::none);
        Q_EMIT updated();
        return;
    }
    QPointer<X11RootWallpaper> self(this);
    QThreadPool::globalInstance()->start([self, request, uri] {
        const QImage picture = readWallpaperFile(uri);
        QMetaObject::invokeMethod(
            self.data(),
            [self, request, picture] {
                // Runs on this object's thread, where `fileRequest_` is also changed, so no lock
                // is needed. If request 3 is still decoding when a root picture raises the counter
                // to 4, its result stops here.
                if (!self || request != self->fileRequest_)
                    return;
                if (self->target_)
                    self->target_->setPicture(picture, WallpaperSource::Kind::perScreen);
                Q_EMIT self->updated();
            },
            Qt::QueuedConnection);
    });
}

} // namespace tarvik::x11

#include "x11_root_wallpaper.moc"

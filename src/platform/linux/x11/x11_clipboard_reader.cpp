/*
 * Pastes from the X11 CLIPBOARD selection by asking its owner for one content type at a time.
 * read() hands readNow() to a worker pool, and readNow() runs one ClipboardSession, which opens a
 * connection, makes a window to receive the answers and disconnects when the read ends. The
 * session fetches the owner's TARGETS list first, then looks for files, an image and UTF-8 text in
 * that order, with each conversion going through fetch(). The result travels back as a queued call
 * on the reader, which runs the callback if the context object still lives.
 */
#include "x11_clipboard_reader.h"

#include "x11_util.h"

#include "platform/file_urls.h"
#include "platform/worker_pool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

#include <poll.h>

#include <cstdlib>
#include <optional>

Q_LOGGING_CATEGORY(lcClipboardReader, "tarvik.platform.x11.clipboard")

namespace tarvik::x11 {

namespace {

// Types looked at, most wanted first; the rest of an owner's list is not read.
constexpr int kClipboardMaxTargets = 256;

// One window and one property serve the whole read, so conversions must run one after another:
// each fetch() deletes and refills the same property.
class ClipboardSession {
public:
    ClipboardSession(const QByteArray& display, const X11ClipboardReader::Limits& limits) : limits_(limits)
    {
        int screen = 0;
        c_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen);
        if (xcb_connection_has_error(c_))
            return;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // xcb_connect gives the default screen as a number, so the iterator is stepped that many
        // times: once for screen 1. The rem test keeps it from running past the last screen.
        for (; screen > 0 && it.rem > 1; --screen)
            xcb_screen_next(&it);
        window_ = xcb_generate_id(c_);
        // Property changes carry the pieces of a long answer.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, it.data->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        clipboard_ = intern("CLIPBOARD");
        property_ = intern("TARVIK_CLIPBOARD");
        incr_ = intern("INCR");
        // intern() gives XCB_ATOM_NONE, which is 0, when no reply came, so one lost reply makes
        // read() report an error.
        ok_ = window_ != 0 && clipboard_ && property_ && incr_;
    }

    ~ClipboardSession() { xcb_disconnect(c_); }

    // Ends with an error text, with filled content, or with an untouched result when there is no
    // owner or nothing usable. A listed type that the owner then refuses comes back from fetch()
    // as success with no bytes, so files and images fall through to the next kind.
    ClipboardContent read()
    {
        ClipboardContent out;
        if (!ok_) {
            out.error = QCoreApplication::translate("X11ClipboardReader", "The clipboard cannot be reached.");
            return out;
        }
        Reply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr), &std::free);
        if (!owner || owner->owner == XCB_WINDOW_NONE)
            return out;
        QByteArray list;
        if (!fetch(intern("TARGETS"), list, out.error))
            return out;
        const QList<QByteArray> offered = targetNames(list);
        qCDebug(lcClipboardReader) << "offered:" << offered;

        // Files first: a list that names no local file counts as none.
        for (const char* type : {"text/uri-list", "x-special/gnome-copied-files"}) {
            if (!offered.contains(type))
                continue;
            QByteArray bytes;
            if (!fetch(intern(type), bytes, out.error))
                return out;
            if (qstrcmp(type, "x-special/gnome-copied-files") == 0)
                bytes = bytes.mid(bytes.indexOf('\n') + 1); // "copy" or "cut"
            if (namesLocalFile(bytes))
                return content(ClipboardContent::Kind::fileUrls, type, std::move(bytes));
        }
        // Then an image, PNG before any other type Qt reads.
        QByteArray image;
        if (offered.contains("image/png")) {
            image = "image/png";
        } else {
            const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
            // The owner's order decides here: the first image type Qt can read wins.
            for (const QByteArray& type : offered)
                if (type.startsWith("image/") && readable.contains(type)) {
                    image = type;
                    break;
                }
        }
        if (!image.isEmpty()) {
            QByteArray bytes;
            if (!fetch(intern(image.constData()), bytes, out.error))
                return out;
            if (!bytes.isEmpty())
                return content(ClipboardContent::Kind::image, image, std::move(bytes));
        }
        for (const char* type : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
            if (!offered.contains(type))
                continue;
            QByteArray bytes;
            if (!fetch(intern(type), bytes, out.error))
                return out;
            // The first text type offered settles the read even when it is empty; the second is
            // tried only if the first is not offered.
            return bytes.isEmpty() ? out : content(ClipboardContent::Kind::text, type, std::move(bytes));
        }
        return out;
    }

private:
    static ClipboardContent content(ClipboardContent::Kind kind, const QByteArray& format, QByteArray bytes)
    {
        ClipboardContent c;
        c.kind = kind;
        c.format = format;
        c.bytes = std::move(bytes);
        return c;
    }

    static bool namesLocalFile(const QByteArray& list)
    {
        for (const QByteArray& line : list.split('\n')) {
            // URI lists end lines with CRLF, so the split leaves a '\r' that trimmed() removes.
            const QByteArray url = line.trimmed();
            if (!url.isEmpty() && !url.startsWith('#') && pathFromFileUrl(url))
                return true;
        }
        return false;
    }

    xcb_atom_t intern(const char* name)
    {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(qstrlen(name)), name), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Reads the raw answer as an array of 4-byte atoms; the integer division drops a partial one,
    // so 10 bytes give 2. The name requests all go out before the first reply is awaited, which
    // saves a round trip per type. Atoms whose name does not arrive are left out.
    QList<QByteArray> targetNames(const QByteArray& list)
    {
        const auto* atoms = reinterpret_cast<const xcb_atom_t*>(list.constData());
        const int count = std::min<int>(int(list.size() / sizeof(xcb_atom_t)), kClipboardMaxTargets);
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        for (int i = 0; i < count; ++i)
            cookies.push_back(xcb_get_atom_name(c_, atoms[i]));
        QList<QByteArray> names;
        for (auto cookie : cookies) {
            Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c_, cookie, nullptr), &std::free);
            if (reply)
                names.append(QByteArray(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get())));
        }
        return names;
    }

    // The next event, or null once `deadline` passes.
    xcb_generic_event_t* nextEvent(const QDeadlineTimer& deadline)
    {
        for (;;) {
            // The queue is tried before the deadline, so an event that has already arrived is
            // returned even when time is up.
            if (xcb_generic_event_t* e = xcb_poll_for_event(c_))
                return e;
            if (xcb_connection_has_error(c_) || deadline.hasExpired())
                return nullptr;
            // Waiting at least 1 ms keeps a remainder of 0 from making the loop spin. The result
            // of poll is not needed, since the next pass checks events, connection and deadline
            // again.
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        }
    }

    // Returns false so that fetch() can set the message and fail in one statement; tooLarge()
    // works the same way.
    bool noAnswer(QString& error)
    {
        error = QCoreApplication::translate("X11ClipboardReader",
                                            "The program holding the clipboard did not answer.");
        return false;
    }

    bool tooLarge(QString& error)
    {
        error = QCoreApplication::translate("X11ClipboardReader", "The clipboard holds more than %1 MB; nothing was pasted.")
                    .arg(limits_.maxBytes / (1024 * 1024));
        return false;
    }

    // The clipboard's content as `target`; an owner that does not serve it gives nothing.
    bool fetch(xcb_atom_t target, QByteArray& out, QString& error)
    {
        out.clear();
        // Removes whatever an earlier fetch left, so that it cannot be taken for this answer.
        xcb_delete_property(c_, window_, property_);
        xcb_convert_selection(c_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        QDeadlineTimer deadline(limits_.answerTimeoutMs);
        std::optional<xcb_atom_t> answered;
        while (!answered) {
            Reply<xcb_generic_event_t> e(nextEvent(deadline), &std::free);
            if (!e)
                return noAnswer(error);
            // The top bit marks an event sent by another client, which is how an owner delivers
            // SelectionNotify: 159 & 0x7f gives 31, the plain event code.
            if ((e->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e.get());
                if (n->requestor == window_ && n->selection == clipboard_)
                    answered = n->property;
            }
        }
        if (*answered == XCB_ATOM_NONE)
            return true;
        // Asks for one 4-byte unit beyond the limit, so that an oversized answer shows. The
        // default 64 MB gives 16777217 units, or 67108868 bytes: an answer 1 to 4 bytes too long
        // arrives whole and fails the length test, and a longer one leaves bytes_after above 0.
        const uint32_t longs = uint32_t(limits_.maxBytes / 4 + 1);
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
                                   nullptr),
            &std::free);
        if (!reply)
            return noAnswer(error);
        // With type INCR the value is only an announcement. The owner writes it before sending
        // SelectionNotify, so its property event was dropped by the loop above and the next new
        // value is the first piece.
        if (reply->type != incr_) {
            if (reply->bytes_after > 0 || xcb_get_property_value_length(reply.get()) > limits_.maxBytes)
                return tooLarge(error);
            out = bytesOf(reply.get());
            return true;
        }
        // A long answer comes in pieces, each asked for by deleting the last (done above).
        xcb_flush(c_);
        for (;;) {
            // The time limit starts again for each piece, so a large transfer may take longer in
            // total as long as the owner keeps sending.
            deadline = QDeadlineTimer(limits_.answerTimeoutMs);
            bool piece = false;
            while (!piece) {
                Reply<xcb_generic_event_t> e(nextEvent(deadline), &std::free);
                if (!e)
                    return noAnswer(error);
                if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e.get());
                    // Deleting the property raises an event on it as well, so the state has to be
                    // checked too.
                    piece = n->window == window_ && n->atom == property_ && n->state == XCB_PROPERTY_NEW_VALUE;
                }
            }
            Reply<xcb_get_property_reply_t> chunk(
                xcb_get_property_reply(
                    c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr),
                &std::free);
            xcb_flush(c_);
            if (!chunk)
                return noAnswer(error);
            const int length = xcb_get_property_value_length(chunk.get());
            // An empty piece is the owner's mark that the transfer is complete.
            if (length == 0)
                return true;
            // Tested before appending, so the buffer stays within the limit, and a refused
            // transfer leaves no partial content behind.
            if (out.size() + length > limits_.maxBytes) {
                out.clear();
                return tooLarge(error);
            }
            out += bytesOf(chunk.get());
        }
    }

    static QByteArray bytesOf(xcb_get_property_reply_t* reply)
    {
        // Copies the bytes, because the value lies inside the reply and is freed with it. The
        // explicit length keeps zero bytes in image data.
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }

    X11ClipboardReader::Limits limits_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    bool ok_ = false;
};

} // namespace

X11ClipboardReader::X11ClipboardReader(QObject* parent) : X11ClipboardReader(Limits{}, parent) {}

X11ClipboardReader::X11ClipboardReader(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), pool_(makeWorkerPool(QStringLiteral("Clipboard.read")))
{
}

X11ClipboardReader::~X11ClipboardReader()
{
    // Running reads use this object to post their result, so it must outlive them.
    pool_->waitForDone();
}

ClipboardContent X11ClipboardReader::readNow(const QByteArray& display, const Limits& limits)
{
    return ClipboardSession(display, limits).read();
}

void X11ClipboardReader::read(QObject* context, std::function<void(ClipboardContent)> done)
{
    const QPointer<QObject> weak(context);
    // The display name and limits are captured on the caller's thread, so the worker does not
    // touch the reader's members for them.
    pool_->start([this, weak, done = std::move(done), display = qtDisplayName(), limits = limits_]() mutable {
        ClipboardContent content = readNow(display, limits);
        QMetaObject::invokeMethod(this, [weak, done = std::move(done), content = std::move(content)]() mutable {
            // Checked at delivery, not when the read starts: if the context is gone by then, the
            // callback is dropped without being called.
            if (weak)
                done(std::move(content));
        }, Qt::QueuedConnection);
    });
}

} // namespace tarvik::x11

#include "x11_drag_pasteboard.h"

#include "x11_util.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

Q_LOGGING_CATEGORY(lcDragPasteboard, "tarvik.platform.x11.drag")

namespace tarvik::x11 {

namespace {

// Enough of a URI list to find its first file URL; the rest is never needed.
constexpr uint32_t kReadLongs = 64 * 1024 / 4;

bool listsFileUrl(const QByteArray& uriList)
{
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            return true;
    }
    return false;
}

} // namespace

X11DragPasteboard::X11DragPasteboard(QObject* parent) : DragPasteboard(parent) {}

X11DragPasteboard::~X11DragPasteboard()
{
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

bool X11DragPasteboard::available()
{
    return openConnection();
}

bool X11DragPasteboard::openConnection()
{
    if (connection_)
        return true;
    if (failed_)
        return false;
    failed_ = true;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_connection_t* c = connectToQtDisplay(&root);
    if (!c) {
        qCWarning(lcDragPasteboard) << "cannot open a connection to the X display: drags are seen only over our windows";
        return false;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    Reply<xcb_xfixes_query_version_reply_t> version(
        ext && ext->present ? xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr) : nullptr,
        &std::free);
    if (!version) {
        qCWarning(lcDragPasteboard) << "the X server lacks XFixes: drags are seen only over our windows";
        xcb_disconnect(c);
        return false;
    }
    connection_ = c;
    xfixesFirstEvent_ = ext->first_event;
    selection_ = atom(c, "XdndSelection");
    uriList_ = atom(c, "text/uri-list");
    typeList_ = atom(c, "XdndTypeList");
    property_ = atom(c, "TARVIK_DRAG_URIS");
    incr_ = atom(c, "INCR");
    if (xcb_connection_t* qt = qtConnection()) {
        ownBase_ = xcb_get_setup(qt)->resource_id_base;
        ownMask_ = xcb_get_setup(qt)->resource_id_mask;
    }
    requestor_ = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, requestor_, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Waited for, so that every drag begun once this returns is seen.
    std::free(xcb_request_check(
        c, xcb_xfixes_select_selection_input_checked(c, requestor_, selection_,
                                                     XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                                         | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                                         | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE)));
    answerTimer_ = new QTimer(this);
    answerTimer_->setSingleShot(true);
    answerTimer_->setInterval(kAnswerTimeoutMs);
    connect(answerTimer_, &QTimer::timeout, this, [this] {
        if (asking_)
            answer(false);
    });
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_, &QSocketNotifier::activated, this, &X11DragPasteboard::readEvents);
    failed_ = false;
    return true;
}

void X11DragPasteboard::readEvents()
{
    const QPointer<X11DragPasteboard> alive(this);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event);
        std::free(event);
        if (!alive)
            return;
    }
    // Replies waited for above may have moved events into xcb's queue, where the notifier
    // does not see them.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        handle(event);
        std::free(event);
        if (!alive)
            return;
    }
}

void X11DragPasteboard::handle(const void* raw)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    const uint8_t type = event->response_type & 0x7f;
    if (type == xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(raw);
        if (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE
            && !isOurs(notify->owner)) {
            ownerChanged(notify->owner);
        } else if (asking_) {
            answer(false); // the dragging program went away, or the drag became ours
        }
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto* notify = static_cast<const xcb_selection_notify_event_t*>(raw);
        if (asking_ && notify->requestor == requestor_ && notify->selection == selection_)
            uriListArrived(notify->property);
    }
}

void X11DragPasteboard::ownerChanged(uint32_t owner)
{
    ++changeCount_;
    qCDebug(lcDragPasteboard) << "a drag began, source window" << owner;
    // Programs announcing more than three types list them on the source window; a list
    // without URIs settles it without asking for data.
    const QList<uint32_t> types = property32(connection_, owner, typeList_, XCB_ATOM_ATOM);
    announcesUris_ = types.contains(uriList_);
    if (!types.isEmpty() && !announcesUris_) {
        answer(false);
        return;
    }
    asking_ = true;
    xcb_delete_property(connection_, requestor_, property_);
    xcb_convert_selection(connection_, requestor_, selection_, uriList_, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    answerTimer_->start();
    Q_EMIT changed();
}

void X11DragPasteboard::uriListArrived(uint32_t property)
{
    // Some programs hand a drag's data only to the window under it, never to onlookers; a
    // URI list they announced is then taken for files, and without a list nothing is.
    if (property == XCB_ATOM_NONE) {
        qCDebug(lcDragPasteboard) << "the dragging program handed nothing over";
        answer(announcesUris_);
        return;
    }
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 1, requestor_, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                kReadLongs),
                               nullptr),
        &std::free);
    if (!reply) {
        answer(false);
        return;
    }
    // A list too long for one property comes in pieces; only file managers' selections of
    // thousands of files get there, so it is taken as files without reading them all.
    if (reply->type == incr_) {
        answer(true);
        return;
    }
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    answer(reply->format == 8 && listsFileUrl(QByteArray(data, length)));
}

void X11DragPasteboard::answer(bool files)
{
    qCDebug(lcDragPasteboard) << "the drag carries file URLs:" << files;
    answerTimer_->stop();
    asking_ = false;
    files_ = files;
    Q_EMIT changed();
}

bool X11DragPasteboard::isOurs(uint32_t window) const
{
    return ownMask_ != 0 && (window & ~ownMask_) == ownBase_;
}

} // namespace tarvik::x11

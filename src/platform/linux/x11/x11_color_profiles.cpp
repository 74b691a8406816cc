/*
 * Keeps a short name for the ICC profile of each screen and signals when one changes. The
 * constructor opens its own X connection, interns the profile atoms, subscribes to property
 * changes on the root window and reads the profiles once. After that a socket notifier runs
 * drain(), which rereads the profiles whose properties were touched and compares them with the
 * stored names. The position in atoms_ and spaces_ is the screen index throughout.
 */
#include "platform/linux/x11/x11_color_profiles.h"

#include "x11_util.h"

#include <QCryptographicHash>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tarvik::x11 {

namespace {

// Profiles are a few kilobytes; a display's is never near this.
constexpr uint32_t kMaxProfileWords = 16 * 1024 * 1024 / 4;

// Index 0 has no suffix; index 3 gives "_ICC_PROFILE_3".
QByteArray atomName(int index)
{
    return index == 0 ? QByteArrayLiteral("_ICC_PROFILE") : QByteArrayLiteral("_ICC_PROFILE_") + QByteArray::number(index);
}

} // namespace

// Sized up front, so colorSpace() answers with an empty string even if the connection fails.
X11ColorProfiles::X11ColorProfiles(QObject* parent) : QObject(parent), spaces_(kMaxScreens)
{
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_))
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Atoms interned once, so a root property change costs no request unless it is a profile.
    QVector<xcb_intern_atom_cookie_t> cookies;
    for (int i = 0; i < kMaxScreens; ++i) {
        const QByteArray name = atomName(i);
        cookies.append(xcb_intern_atom(connection_, 0, uint16_t(name.size()), name.constData()));
    }
    for (const auto& cookie : cookies) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        // A failed reply still takes a slot, otherwise later atoms would shift to the wrong
        // screen.
        atoms_.append(r ? r->atom : XCB_ATOM_NONE);
    }
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Subscribed before the first read, so a profile replaced during that read still raises an
    // event.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    readAll();
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11ColorProfiles::drain);
    // Events that arrived while the profiles were read wait in xcb's queue already.
    drain();
}

X11ColorProfiles::~X11ColorProfiles()
{
    // Goes before the disconnect, which closes the descriptor it watches.
    delete notifier_;
    if (connection_)
        xcb_disconnect(connection_);
}

QString X11ColorProfiles::colorSpace(int index) const
{
    return index >= 0 && index < spaces_.size() ? spaces_[index] : QString();
}

QByteArray X11ColorProfiles::digest(int index)
{
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, root_, atoms_[index], XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                kMaxProfileWords),
                               nullptr),
        &std::free);
    // A missing property has format 0 and is rejected here. bytes_after above 0 means more than 16
    // MB, and a digest of only the first part could miss a change.
    if (!r || r->format != 8 || r->bytes_after > 0)
        return {};
    const int length = xcb_get_property_value_length(r.get());
    if (length <= 0)
        return {};
    const QByteArrayView data(static_cast<const char*>(xcb_get_property_value(r.get())), length);
    // 16 hex digits are the first 8 bytes of the hash.
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(16);
}

void X11ColorProfiles::readAll()
{
    for (int i = 0; i < atoms_.size(); ++i) {
        const QByteArray d = digest(i);
        spaces_[i] = d.isEmpty() ? QString() : QStringLiteral("icc:") + QString::fromLatin1(d);
    }
}

void X11ColorProfiles::drain()
{
    // Reading a profile may pull later events into xcb's queue, where the socket notifier
    // never sees them: keep going until the queue is empty.
    bool changed = false;
    for (;;) {
        QVector<int> touched;
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
            if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                const int index = int(atoms_.indexOf(p->atom));
                // Other root properties give -1 and are ignored; several events for one profile
                // cause a single read.
                if (index >= 0 && !touched.contains(index))
                    touched.append(index);
            }
            std::free(e);
        }
        if (touched.isEmpty())
            break;
        for (int index : touched) {
            const QByteArray d = digest(index);
            const QString space = d.isEmpty() ? QString() : QStringLiteral("icc:") + QString::fromLatin1(d);
            // Writing the same profile again yields the same digest and so no signal.
            if (space != spaces_[index]) {
                spaces_[index] = space;
                changed = true;
            }
        }
    }
    // Emitted once, after the queue is empty and the names are stored, so slots see the final
    // state. The local variable hides the signal's name, hence this->.
    if (changed)
        Q_EMIT this->changed();
}

} // namespace tarvik::x11

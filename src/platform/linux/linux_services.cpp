/*
 * Gives freed heap memory back to the system and asks over D-Bus whether BlueZ may be used. The
 * query makes one asynchronous call and looks only at how it ended, not at the objects returned.
 */
#include "linux_services.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

#include <malloc.h>

namespace tarvik::linux_platform {

void releaseFreedMemory()
{
    // The 0 asks for no spare room to be kept at the top of the heap.
    malloc_trim(0);
}

BluezAccess::BluezAccess(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

void BluezAccess::queryAuthorization(std::function<void(Authorization)> answer)
{
    if (!bus_.isConnected()) {
        // Queued so that the answer never comes inside the call, just as with a real reply.
        QMetaObject::invokeMethod(
            this, [answer = std::move(answer)] { answer(Authorization::notDetermined); }, Qt::QueuedConnection);
        return;
    }
    const auto msg = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                    QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                                    QStringLiteral("GetManagedObjects"));
    // A timeout after 5000 ms arrives as an error reply and ends as not determined. The watcher
    // belongs to this object, so no answer comes once it is destroyed.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answer = std::move(answer)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                if (reply.type() != QDBusMessage::ErrorMessage)
                    answer(Authorization::allowedAlways);
                else if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
                    answer(Authorization::denied);
                else
                    answer(Authorization::notDetermined);
            });
}

} // namespace tarvik::linux_platform

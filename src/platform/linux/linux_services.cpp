#include "linux_services.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace tarvik::linux_platform {

void BluezAccess::queryAuthorization(std::function<void(Authorization)> answer)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        answer(Authorization::denied);
        return;
    }
    auto msg = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                              QStringLiteral("/org/freedesktop/DBus"),
                                              QStringLiteral("org.freedesktop.DBus"),
                                              QStringLiteral("NameHasOwner"));
    msg << QStringLiteral("org.bluez");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(msg, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answer = std::move(answer)](QDBusPendingCallWatcher* w) {
                QDBusPendingReply<bool> reply = *w;
                w->deleteLater();
                const bool present = !reply.isError() && reply.argumentAt<0>();
                answer(present ? Authorization::allowedAlways : Authorization::denied);
            });
}

} // namespace tarvik::linux_platform

/*
 * Answers permission questions by probing the system instead of asking the user. The probes given
 * to the constructor supply the facts, with built-in ones for opening a device and for calling
 * BlueZ, and the results become status numbers. A check that finds a refusal also stores a
 * sentence under the permission's name, which openPrivacyPane later logs; a cause is therefore
 * known only after its check has run.
 */
#include "platform/linux/linux_permission_service.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <unistd.h>

namespace tarvik::linux_platform {

namespace {

Q_LOGGING_CATEGORY(lcPermissions, "tarvik.permissions")

constexpr int kNotDetermined = 0;
constexpr int kDenied = 2;
constexpr int kAuthorized = 3;

// Checks the permissions without opening the device, so a camera in use by another program still
// passes.
bool canOpen(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
}

// Later on the GUI thread, while `context` lives: answers are never given inside the call.
void later(QObject* context, std::function<void()> fn)
{
    QTimer::singleShot(0, context, std::move(fn));
}

} // namespace

LinuxPermissionService::LinuxPermissionService(Probes probes, QObject* parent)
    : PermissionService(parent), probes_(std::move(probes))
{
    // Only these two probes get a default; the others may stay empty and are tested at each use.
    if (!probes_.canOpenReadWrite)
        probes_.canOpenReadWrite = &canOpen;
    if (!probes_.askBluez)
        probes_.askBluez = &LinuxPermissionService::askBluezOnSystemBus;
}

bool LinuxPermissionService::accessibilityTrusted()
{
    return probes_.xinput2 && probes_.xinput2();
}

int LinuxPermissionService::calendarAuthorization()
{
    const int access = probes_.calendarAccess ? probes_.calendarAccess() : kNotDetermined;
    // Both 1 and 2 record a cause, but the store's value is passed on unchanged.
    if (access == kDenied || access == 1)
        causes_.insert(QStringLiteral("calendar"), tr("The calendar folder cannot be read."));
    return access;
}

void LinuxPermissionService::bluetoothAuthorization(QObject* context, std::function<void(int)> answer)
{
    // The service may be gone when the reply comes: the cause is then not recorded, but the answer
    // is still given.
    const QPointer<LinuxPermissionService> self(this);
    probes_.askBluez(context, [self, answer = std::move(answer)](const QString& error) {
        const bool refused = error == QLatin1String(kAccessDenied);
        if (self && refused)
            self->causes_.insert(QStringLiteral("bluetooth"),
                                 tr("The system's Bluetooth service refuses this program."));
        // Only the access refusal denies. Other errors, such as a timeout or no BlueZ on the bus,
        // count as authorized.
        answer(refused ? kDenied : kAuthorized);
    });
}

int LinuxPermissionService::cameraAuthorization()
{
    const QStringList nodes = probes_.cameraNodes ? probes_.cameraNodes() : QStringList();
    // The first node that cannot be opened decides and is named in the cause. With no camera
    // listed the answer is authorized.
    for (const QString& node : nodes) {
        if (!probes_.canOpenReadWrite(node)) {
            causes_.insert(QStringLiteral("camera"),
                           tr("Your account cannot open the camera %1; it needs to be in the \"video\" group.").arg(node));
            return kDenied;
        }
    }
    return kAuthorized;
}

void LinuxPermissionService::automationResults(bool, QObject* context, std::function<void(QList<qint32>)> answer)
{
    // The answer is a single 0, whether or not the user may be asked.
    later(context, [answer = std::move(answer)] { answer({0}); });
}

void LinuxPermissionService::promptAccessibility()
{
    qCInfo(lcPermissions) << "global input needs the X server's XInput 2 extension; there is nothing to grant";
}

void LinuxPermissionService::requestCalendarAccess(QObject* context, std::function<void()> done)
{
    later(context, std::move(done));
}

void LinuxPermissionService::requestCameraAccess(QObject* context, std::function<void()> done)
{
    later(context, std::move(done));
}

void LinuxPermissionService::openPrivacyPane(const QString& permission, const QString& pane)
{
    const QString cause = causes_.value(permission);
    qCInfo(lcPermissions).noquote() << "no settings page to open for" << permission << "(" << pane << ")"
                                    << (cause.isEmpty() ? QStringLiteral("nothing to change here") : cause);
}

void LinuxPermissionService::askBluezOnSystemBus(QObject* context, std::function<void(QString)> answer)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        // No bus gives an empty error name, which bluetoothAuthorization reads as authorized.
        later(context, [answer = std::move(answer)] { answer(QString()); });
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.bluez"), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    // The call gives up after 2000 ms with an error. The watcher is a child of the context, so if
    // that is destroyed first, the answer is never called.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* w) {
                         // Deleted later because this runs inside the watcher's own signal.
                         w->deleteLater();
                         // The returned objects are ignored; only the error name counts.
                         answer(w->isError() ? w->error().name() : QString());
                     });
}

} // namespace tarvik::linux_platform

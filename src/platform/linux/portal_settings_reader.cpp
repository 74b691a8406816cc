/*
 * Asks the desktop settings portal over D-Bus for the settings in kFollowed and passes the values
 * to a DesktopSettings object. Construction subscribes to change signals and sends one
 * asynchronous Read per entry; replies and later signals both end in apply(), which checks the
 * type and calls the matching setter. pending_ counts the open reads, and initialReadDone is
 * emitted when it returns to zero. contrast_ keeps the last state of both contrast sources between
 * calls.
 */
#include "platform/linux/portal_settings_reader.h"

#include "platform/desktop_settings.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

namespace tarvik::linux_platform {

namespace {

Q_LOGGING_CATEGORY(lcPortal, "tarvik.portal")

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString kInterfaceNs = QStringLiteral("org.gnome.desktop.interface");
const QString kA11yNs = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kAppearanceNs = QStringLiteral("org.freedesktop.appearance");
const QString kBackgroundNs = QStringLiteral("org.gnome.desktop.background");

// Holds a reference to the namespace string, so the strings must be defined above kFollowed and
// outlive it.
struct Followed {
    const QString& ns;
    const char* key;
};
const Followed kFollowed[] = {
    {kInterfaceNs, "enable-animations"},
    {kA11yNs, "high-contrast"},
    {kAppearanceNs, "contrast"},
    {kBackgroundNs, "picture-uri"},
};

// Read answers a variant holding the value's variant; peers differ in the nesting.
QVariant unwrap(QVariant v)
{
    // The bound of four keeps a deeply nested value from being unwrapped without limit; what is
    // left then fails the type checks in apply().
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    return v;
}

} // namespace

PortalSettingsReader::PortalSettingsReader(QDBusConnection bus, DesktopSettings* target, QObject* parent,
                                           const QString& service)
    : QObject(parent)
    , bus_(std::move(bus))
    , service_(service)
    , target_(target)
{
    if (!bus_.isConnected()) {
        // Queued, so that a caller can connect to the signal after the constructor returns.
        QMetaObject::invokeMethod(this, &PortalSettingsReader::initialReadDone, Qt::QueuedConnection);
        return;
    }
    // Subscribed before the reads go out, so a change made while they are under way is not missed.
    bus_.connect(service_, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QDBusMessage)));
    for (const Followed& f : kFollowed)
        read(f.ns, QString::fromLatin1(f.key));
}

bool PortalSettingsReader::apply(DesktopSettings& target, ContrastSources& contrast, const QString& ns,
                                 const QString& key, const QVariant& raw)
{
    const QVariant value = unwrap(raw);
    const QMetaType type = value.metaType();
    if (ns == kInterfaceNs && key == QLatin1String("enable-animations")) {
        if (type != QMetaType::fromType<bool>())
            return false;
        target.setReduceMotion(!value.toBool());
        return true;
    }
    if (ns == kA11yNs && key == QLatin1String("high-contrast")) {
        if (type != QMetaType::fromType<bool>())
            return false;
        contrast.highContrast = value.toBool();
        target.setIncreasedContrast(contrast.highContrast || contrast.appearance);
        return true;
    }
    if (ns == kAppearanceNs && key == QLatin1String("contrast")) {
        if (type != QMetaType::fromType<uint>())
            return false;
        // Just the value 1 counts as a wish for contrast: 0 or 2 clear this source, yet the target
        // stays increased while highContrast is true.
        contrast.appearance = value.toUInt() == 1;
        target.setIncreasedContrast(contrast.highContrast || contrast.appearance);
        return true;
    }
    if (ns == kBackgroundNs && key == QLatin1String("picture-uri")) {
        if (type != QMetaType::fromType<QString>())
            return false;
        target.setWallpaperUri(value.toString());
        return true;
    }
    return false;
}

void PortalSettingsReader::read(const QString& ns, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service_, kPath, kInterface, QStringLiteral("Read"));
    call << ns << key;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 5000), this);
    ++pending_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, ns, key](QDBusPendingCallWatcher* w) { readAnswered(w, ns, key); });
}

void PortalSettingsReader::readAnswered(QDBusPendingCallWatcher* watcher, const QString& ns, const QString& key)
{
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // An error reply, a timeout or a deleted target skips the apply but still reaches the
    // countdown below, so one failed read cannot hold back initialReadDone.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("v") && target_) {
        if (!apply(*target_, contrast_, ns, key, reply.arguments().value(0)))
            qCDebug(lcPortal) << "ignored" << ns << key;
    }
    if (--pending_ == 0)
        Q_EMIT initialReadDone();
}

void PortalSettingsReader::settingChanged(const QDBusMessage& message)
{
    // The signature guarantees the three arguments that at() needs, since at() does not tolerate a
    // bad index.
    if (message.signature() != QLatin1String("ssv") || !target_)
        return;
    const QList<QVariant> args = message.arguments();
    apply(*target_, contrast_, args.at(0).toString(), args.at(1).toString(), args.at(2));
}

} // namespace tarvik::linux_platform

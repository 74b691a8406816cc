#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace tarvik {

class DesktopSettings;

namespace linux_platform {

// Feeds DesktopSettings from the desktop settings portal: read once, asynchronously,
// then followed through SettingChanged. Without a portal everything stays off.
class PortalSettingsReader : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";

    PortalSettingsReader(QDBusConnection bus, DesktopSettings* target, QObject* parent = nullptr,
                         const QString& service = QString::fromLatin1(kService));

    // The two desktop settings that ask for more contrast; either one turns it on.
    struct ContrastSources {
        bool highContrast = false;
        bool appearance = false;
    };

    // Applies one portal value to the target; values of another type are ignored.
    // Answers whether the value was of a setting we follow and of its expected type.
    static bool apply(DesktopSettings& target, ContrastSources& contrast, const QString& ns, const QString& key,
                      const QVariant& value);

Q_SIGNALS:
    // Every initial read has answered (or failed).
    void initialReadDone();

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    void read(const QString& ns, const QString& key);
    void readAnswered(QDBusPendingCallWatcher* watcher, const QString& ns, const QString& key);

    QDBusConnection bus_;
    QString service_;
    QPointer<DesktopSettings> target_;
    ContrastSources contrast_;
    int pending_ = 0;
};

} // namespace linux_platform
} // namespace tarvik

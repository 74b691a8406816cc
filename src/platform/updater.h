#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace tarvik {

// The update framework's standard updater controller and its updater. Where no update
// framework exists the controller reports itself unavailable: there is no updater, it
// never checks and never finds an update.
//
// The twelve values below are the updater's settings and state; each has a change signal
// sent after every change, on the GUI thread.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Updater() override = default;

    // Whether there is an updater behind the controller.
    virtual bool isAvailable() const = 0;
    // Starts the updater (done once, before launching finishes).
    virtual void start() = 0;
    // A user-initiated check; from there on the framework leads the user.
    virtual void checkForUpdates() {}
    // A check without user interface; a found update later reaches the updater's delegate.
    virtual void checkForUpdatesInBackground() {}
    virtual bool sessionInProgress() const { return false; }

    virtual bool automaticallyChecksForUpdates() const { return false; }
    virtual void setAutomaticallyChecksForUpdates(bool) {}
    virtual bool automaticallyDownloadsUpdates() const { return false; }
    virtual void setAutomaticallyDownloadsUpdates(bool) {}
    virtual bool canCheckForUpdates() const { return false; }
    virtual QUrl feedURL() const { return {}; }
    virtual QString hostBundle() const { return {}; }
    virtual std::optional<QVariantMap> httpHeaders() const { return std::nullopt; }
    virtual std::optional<QDateTime> lastUpdateCheckDate() const { return std::nullopt; }
    virtual bool sendsSystemProfile() const { return false; }
    virtual QVariantList systemProfileArray() const { return {}; }
    virtual double updateCheckInterval() const { return 86400.0; }
    virtual QString userAgentString() const { return {}; }

Q_SIGNALS:
    void automaticallyChecksForUpdatesChanged();
    void automaticallyDownloadsUpdatesChanged();
    void canCheckForUpdatesChanged();
    void feedURLChanged();
    void hostBundleChanged();
    void httpHeadersChanged();
    void lastUpdateCheckDateChanged();
    void sendsSystemProfileChanged();
    void sessionInProgressChanged();
    void systemProfileArrayChanged();
    void updateCheckIntervalChanged();
    void userAgentStringChanged();
};

} // namespace tarvik

#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

#include "platform/updater.h"

namespace tarvik {


// The observable mirror of the updater's settings and state for the views. It copies the
// twelve values once, then follows each of them; without an updater (no controller, or a
// controller that has none) it keeps its initial values and follows nothing.
//
// A value notifies only when it really changes (a check interval that is not a number
// always counts as a change). The two settings the user edits are written to the updater;
// the mirror follows from its change.
class WelkorManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasUpdater READ hasUpdater CONSTANT)
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE setAutomaticallyChecksForUpdates
                   NOTIFY automaticallyChecksForUpdatesChanged)
    Q_PROPERTY(bool automaticallyDownloadsUpdates READ automaticallyDownloadsUpdates WRITE setAutomaticallyDownloadsUpdates
                   NOTIFY automaticallyDownloadsUpdatesChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(QVariant httpHeaders READ httpHeadersValue NOTIFY httpHeadersChanged)
    Q_PROPERTY(QDateTime lastUpdateCheckDate READ lastUpdateCheckDateValue NOTIFY lastUpdateCheckDateChanged)
    Q_PROPERTY(bool sendsSystemProfile READ sendsSystemProfile NOTIFY sendsSystemProfileChanged)
    Q_PROPERTY(bool sessionInProgress READ sessionInProgress NOTIFY sessionInProgressChanged)
    Q_PROPERTY(QVariantList systemProfileArray READ systemProfileArray NOTIFY systemProfileArrayChanged)
    Q_PROPERTY(double updateCheckInterval READ updateCheckInterval NOTIFY updateCheckIntervalChanged)
    Q_PROPERTY(QString userAgentString READ userAgentString NOTIFY userAgentStringChanged)
    // Why the update controls do nothing here; empty where an updater runs.
    Q_PROPERTY(QString unavailableReason READ unavailableReason CONSTANT)
public:
    explicit WelkorManager(Updater* updaterController = nullptr, QObject* parent = nullptr);
    ~WelkorManager() override;

    Updater* updaterController() const { return updaterController_; }
    // The controller is present and has an updater.
    bool hasUpdater() const;
    QString unavailableReason() const;
    // The subscriptions to the updater's twelve values, in the order they were made.
    int subscriptionCount() const { return int(cancellables_.size()); }

    bool automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    bool automaticallyDownloadsUpdates() const { return automaticallyDownloadsUpdates_; }
    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    QUrl feedURL() const { return feedURL_; }
    QString hostBundle() const { return hostBundle_; }
    const std::optional<QVariantMap>& httpHeaders() const { return httpHeaders_; }
    QVariant httpHeadersValue() const { return httpHeaders_ ? QVariant(*httpHeaders_) : QVariant(); }
    const std::optional<QDateTime>& lastUpdateCheckDate() const { return lastUpdateCheckDate_; }
    QDateTime lastUpdateCheckDateValue() const { return lastUpdateCheckDate_.value_or(QDateTime()); }
    bool sendsSystemProfile() const { return sendsSystemProfile_; }
    bool sessionInProgress() const { return sessionInProgress_; }
    QVariantList systemProfileArray() const { return systemProfileArray_; }
    double updateCheckInterval() const { return updateCheckInterval_; }
    QString userAgentString() const { return userAgentString_; }

    // The user's edits: written to the updater, whose change the mirror then follows.
    // Without an updater nothing changes.
    void setAutomaticallyChecksForUpdates(bool on);
    void setAutomaticallyDownloadsUpdates(bool on);

    // A user-initiated check; nothing without an updater.
    Q_INVOKABLE void checkForUpdates();
    // A panel appeared: a background check when automatic checks are on, an updater is
    // there and no session runs.
    void backgroundCheck();

Q_SIGNALS:
    void updaterControllerChanged();
    void automaticallyChecksForUpdatesChanged();
    void automaticallyDownloadsUpdatesChanged();
    void canCheckForUpdatesChanged();
    void httpHeadersChanged();
    void lastUpdateCheckDateChanged();
    void sendsSystemProfileChanged();
    void sessionInProgressChanged();
    void systemProfileArrayChanged();
    void updateCheckIntervalChanged();
    void userAgentStringChanged();

private:
    void syncFromUpdater(Updater& updater);
    void observeUpdater(Updater& updater);

    QPointer<Updater> updaterController_;
    QList<QMetaObject::Connection> cancellables_;
    bool automaticallyChecksForUpdates_ = false;
    bool automaticallyDownloadsUpdates_ = false;
    bool canCheckForUpdates_ = false;
    QUrl feedURL_;
    QString hostBundle_;
    std::optional<QVariantMap> httpHeaders_;
    std::optional<QDateTime> lastUpdateCheckDate_;
    bool sendsSystemProfile_ = false;
    bool sessionInProgress_ = false;
    QVariantList systemProfileArray_;
    double updateCheckInterval_ = 86400.0;
    QString userAgentString_;
};

} // namespace tarvik

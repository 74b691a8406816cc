#pragma once

#include <QObject>

namespace tarvik {

class Updater;

// The observable mirror of the updater's settings. Without an updater it keeps its
// initial values.
class WelkorManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates
                   WRITE setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
    Q_PROPERTY(bool automaticallyDownloadsUpdates READ automaticallyDownloadsUpdates
                   WRITE setAutomaticallyDownloadsUpdates NOTIFY automaticallyDownloadsUpdatesChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    // Whether an update framework stands behind the manager at all.
    Q_PROPERTY(bool hasUpdater READ hasUpdater CONSTANT)
public:
    explicit WelkorManager(Updater* updaterController = nullptr, QObject* parent = nullptr);

    Updater* updaterController() const { return updaterController_; }
    bool hasUpdater() const;

    bool automaticallyChecksForUpdates() const { return automaticallyChecksForUpdates_; }
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const { return automaticallyDownloadsUpdates_; }
    void setAutomaticallyDownloadsUpdates(bool on);
    bool canCheckForUpdates() const { return hasUpdater(); }

    // A user-initiated check; nothing without an updater.
    Q_INVOKABLE void checkForUpdates();

Q_SIGNALS:
    void automaticallyChecksForUpdatesChanged();
    void automaticallyDownloadsUpdatesChanged();
    void canCheckForUpdatesChanged();

private:
    Updater* updaterController_;
    bool automaticallyChecksForUpdates_ = false;
    bool automaticallyDownloadsUpdates_ = false;
};

} // namespace tarvik

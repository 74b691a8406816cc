#include "welkor_manager.h"

#include "platform/updater.h"

namespace tarvik {

WelkorManager::WelkorManager(Updater* updaterController, QObject* parent)
    : QObject(parent), updaterController_(updaterController)
{
}

bool WelkorManager::hasUpdater() const
{
    return updaterController_ && updaterController_->isAvailable();
}

void WelkorManager::setAutomaticallyChecksForUpdates(bool on)
{
    if (on == automaticallyChecksForUpdates_)
        return;
    automaticallyChecksForUpdates_ = on;
    Q_EMIT automaticallyChecksForUpdatesChanged();
}

void WelkorManager::setAutomaticallyDownloadsUpdates(bool on)
{
    if (on == automaticallyDownloadsUpdates_)
        return;
    automaticallyDownloadsUpdates_ = on;
    Q_EMIT automaticallyDownloadsUpdatesChanged();
}

void WelkorManager::checkForUpdates()
{
    if (hasUpdater())
        updaterController_->checkForUpdates();
}

} // namespace tarvik

// Builds the shared now-playing model from the installed platform services.
#include "ui-kit/assets.h"
#include "app/app_lookup_wiring.h"
#include "app/shared_instances.h"
#include "platform/url_opener.h"
#include "app/timers_manager.h"
#include "app/utilities.h"
#include "hud/volume_monitor.h"
#include "live-activities/active_live_activities_manager.h"
#include "media/application_icons.h"
#include "media/media_manager.h"
#include "media/media_views.h"
#include "platform/services.h"
#include "settings-model/general_settings.h"
#include "settings-model/live_activity_settings.h"
#include "settings-model/settings_keys.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QThreadPool>

namespace tarvik {

namespace {

// Keeps no state of its own: each call goes straight to the shared activities manager.
class SharedLiveActivities final : public LiveActivityControl {
public:
    void setActiveAnimated(LiveActivity activity, bool active) override
    {
        ActiveLiveActivitiesManager::shared().replaceActive(activity, active);
    }
};

} // namespace

MediaManager& MediaManager::shared()
{
    // Runs once, on the first call; the model is never deleted, so what it is given by pointer
    // must last as long as the process.
    static auto* instance = [] {
        Collaborators c;
        c.scheduler = &scheduler();
        c.service = Services::current().nowPlaying;
        // The preferred source is copied once here and kept up to date by the follower below,
        // while the inactivity timeout is read from the store each time it is asked for.
        c.preferredMediaSource = generalSettingsKey().read(userDefaults()).preferredMediaSource;
        c.inactivityTimeoutInSecs = [] { return liveActivitiesSettingsKey().read(userDefaults()).inactivityTimeoutInSecs; };
        c.scheduleNamedTimer = [](const QString& name, double seconds, std::function<void()> action) {
            TimersManager::shared().schedule(name, seconds, std::move(action));
        };
        c.cancelNamedTimer = [](const QString& name) { TimersManager::shared().cancel(name); };
        // Static because the model receives only its address, which must stay valid after this
        // lambda returns.
        static SharedLiveActivities liveActivities;
        c.liveActivities = &liveActivities;
        c.fallbackColor = assets::color(QStringLiteral("nonShockingWhite"));
        auto* model = new MediaManager(std::move(c));
        // The player the user prefers: a new one restarts the adapter.
        auto last = std::make_shared<MediaSource>(model->preferredMediaSource());
        // Runs for changes to any general setting, so `last` filters out those that leave the
        // player alone; without it, switching haptics off would restart the adapter. It is a
        // shared_ptr so that the value can be updated from a lambda whose captures are const.
        generalSettingsKey().follow(model, [model, last](const GeneralSettings& settings) {
            if (settings.preferredMediaSource == *last)
                return;
            *last = settings.preferredMediaSource;
            // The new source is set before the restart, so that the adapter doesn't come back up
            // with the old one.
            model->setPreferredMediaSource(*last);
            model->restartAdapter();
        }, false, userDefaults());
        return model;
    }();
    return *instance;
}

MediaViews& MediaViews::shared()
{
    static auto* instance = [] {
        Collaborators c;
        // Makes the shared MediaManager if nothing has asked for it yet, so its needs apply here
        // too.
        c.shared = &MediaManager::shared();
        c.haptics = Services::current().haptics;
        c.disableHaptics = [] { return generalSettingsMirror().storage().disableHaptics; };
        c.nonShockingWhite = assets::color(QStringLiteral("nonShockingWhite"));
        c.scheduler = &tarvik::scheduler();
        // bounded() leaves out its upper end, so 1 is added to include `hi`: lo 0 and hi 3 give 0,
        // 1, 2 or 3.
        c.random = [](int lo, int hi) { return int(QRandomGenerator::global()->bounded(lo, hi + 1)); };
        c.raisePlayer = [](const QString& id) {
            // The service is looked up at each call; without one the answer is false, as when the
            // player can't be raised.
            NowPlayingService* service = Services::current().nowPlaying;
            return service && service->raisePlayer(id);
        };
        c.findInstalledApp = [](const QStringList& ids, QObject* context, std::function<void(QString)> answer) {
            // Runs on the calling thread and is finished before the worker starts its lookup.
            prepareAppLookup();
            QThreadPool::globalInstance()->start([ids, guard = QPointer<QObject>(context), answer = std::move(answer)] {
                // The search runs on a pool thread, so the caller gets its answer later through
                // the GUI thread's event loop, and gets none if the context is gone by then.
                const QString id = firstInstalledApp(ids);
                // The context is looked at only back on the GUI thread, where it lives.
                QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, answer, id] {
                    if (guard)
                        answer(id);
                }, Qt::QueuedConnection);
            });
        };
        c.openApp = &launchInstalledApp;
        c.scanPlayers = [](QObject* context, std::function<void(QList<media_rules::InstalledPlayer>)> answer) {
            prepareAppLookup();
            QThreadPool::globalInstance()->start([guard = QPointer<QObject>(context), answer = std::move(answer)] {
                // Filled in the order of knownPlayers(); a player with none of its ids installed
                // is left out.
                QList<media_rules::InstalledPlayer> found;
                for (const media_rules::KnownPlayer& known : media_rules::knownPlayers()) {
                    // The native entry before the sandboxed one; one button per player.
                    for (const QString& id : known.desktopIds) {
                        const InstalledAppLook look = installedAppLook(id);
                        // An empty name means the id isn't usable here, so the next id is tried.
                        // With two ids and only the second installed, the second is appended; with
                        // both installed, the break stops after the first.
                        if (!look.name.isEmpty()) {
                            found.append({id, look.name, look.icon});
                            break;
                        }
                    }
                }
                // The list is captured by value, since the worker's own copy is gone by the time
                // the queued call runs.
                QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, answer, found] {
                    if (guard)
                        answer(found);
                }, Qt::QueuedConnection);
            });
        };
        c.openUrl = [](const QString& link) { sharedUrlOpener().open(link); };
        // One cache of application icons for the process, filled off the GUI thread.
        static const XdgApplicationLookup iconLookup;
        // The lookup is declared before the cache that uses it, so it is built first and destroyed
        // last.
        static ApplicationIconCache icons(iconLookup, QImage());
        c.icons = &icons;
        auto* views = new MediaViews(std::move(c));
        VolumeMonitor& volume = VolumeMonitor::shared();
        // The signal reports only later changes, so the present volume is set by hand first.
        views->setVolume(volume.volume());
        // `views` is the connection's context, so the connection would end with it.
        QObject::connect(&volume, &VolumeMonitor::volumeChanged, views, [views, &volume] { views->setVolume(volume.volume()); });
        return views;
    }();
    return *instance;
}

} // namespace tarvik

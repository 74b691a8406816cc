/*
 * Mirrors the updater's values into local fields and passes the user's actions back to it. The
 * constructor reads every value once through syncFromUpdater, then observeUpdater connects one
 * handler to each change signal; after that the fields are written by those handlers alone. The
 * setters and checks run the other way: they call the updater and leave the fields untouched, so
 * an edit becomes visible here when the updater signals it. Each of those calls first goes through
 * hasUpdater, which makes them do nothing without a usable updater.
 */
#include "updates/welkor_manager.h"

#include "platform/updater.h"

#include <QCoreApplication>

#include <cmath>
#include <functional>

namespace tarvik {

namespace {

// The field is written before the signal goes out, so a slot that reads the getter already sees
// the new value. An equal value returns early, which keeps repeated deliveries silent.
template <class T>
void store(WelkorManager* m, T& field, const T& value, void (WelkorManager::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(m->*changed)();
}

// A number that is not a number is never equal to the one held.
void storeInterval(WelkorManager* m, double& field, double value)
{
    // Comparing with NaN gives false, so NaN over NaN is stored and signalled again, while 3600
    // over 3600 returns here.
    if (field == value && !std::isnan(value))
        return;
    field = value;
    Q_EMIT m->updateCheckIntervalChanged();
}

} // namespace

// The host bundle starts as the path of the running executable and keeps that value unless an
// updater supplies its own.
WelkorManager::WelkorManager(Updater* updaterController, QObject* parent)
    : QObject(parent), hostBundle_(QCoreApplication::applicationFilePath())
{
    // Must come before the test below, because hasUpdater reads this pointer.
    updaterController_ = updaterController;
    // Tested once: mirroring starts only if the controller is available at this moment.
    if (hasUpdater()) {
        syncFromUpdater(*updaterController);
        observeUpdater(*updaterController);
    }
}

WelkorManager::~WelkorManager()
{
    // The handlers write to members of this class, which are destroyed before the QObject base
    // drops its connections. Cutting them here means no handler can run on destroyed fields.
    for (const auto& c : std::as_const(cancellables_))
        disconnect(c);
}

bool WelkorManager::hasUpdater() const
{
    // The QPointer turns null when the updater is destroyed, so later calls through this object
    // fall back to doing nothing.
    return updaterController_ && updaterController_->isAvailable();
}

QString WelkorManager::unavailableReason() const
{
    if (hasUpdater())
        return {};
    return tr("TARVIK! is updated by your system's package manager.");
}

void WelkorManager::syncFromUpdater(Updater& u)
{
    store(this, automaticallyChecksForUpdates_, u.automaticallyChecksForUpdates(),
          &WelkorManager::automaticallyChecksForUpdatesChanged);
    store(this, automaticallyDownloadsUpdates_, u.automaticallyDownloadsUpdates(),
          &WelkorManager::automaticallyDownloadsUpdatesChanged);
    store(this, canCheckForUpdates_, u.canCheckForUpdates(), &WelkorManager::canCheckForUpdatesChanged);
    // This class has no change signal for the feed address or the host bundle, so both are plainly
    // assigned here and in their handlers.
    feedURL_ = u.feedURL();
    hostBundle_ = u.hostBundle();
    store(this, httpHeaders_, u.httpHeaders(), &WelkorManager::httpHeadersChanged);
    store(this, lastUpdateCheckDate_, u.lastUpdateCheckDate(), &WelkorManager::lastUpdateCheckDateChanged);
    store(this, sendsSystemProfile_, u.sendsSystemProfile(), &WelkorManager::sendsSystemProfileChanged);
    store(this, sessionInProgress_, u.sessionInProgress(), &WelkorManager::sessionInProgressChanged);
    store(this, systemProfileArray_, u.systemProfileArray(), &WelkorManager::systemProfileArrayChanged);
    storeInterval(this, updateCheckInterval_, u.updateCheckInterval());
    store(this, userAgentString_, u.userAgentString(), &WelkorManager::userAgentStringChanged);
}

void WelkorManager::observeUpdater(Updater& u)
{
    Updater* updater = &u;
    // Each subscription delivers the current value at once, then every change.
    const auto follow = [this, updater](void (Updater::*signal)(), std::function<void()> handler) {
        // The connection is kept for the destructor; passing this as context also ties the handler
        // to the lifetime of the mirror.
        cancellables_.append(connect(updater, signal, this, handler));
        // Straight after syncFromUpdater this call normally finds equal values and signals
        // nothing. It picks up a value that changed between the first copy and the connection.
        handler();
    };
    follow(&Updater::automaticallyChecksForUpdatesChanged, [this, updater] {
        store(this, automaticallyChecksForUpdates_, updater->automaticallyChecksForUpdates(),
              &WelkorManager::automaticallyChecksForUpdatesChanged);
    });
    follow(&Updater::automaticallyDownloadsUpdatesChanged, [this, updater] {
        store(this, automaticallyDownloadsUpdates_, updater->automaticallyDownloadsUpdates(),
              &WelkorManager::automaticallyDownloadsUpdatesChanged);
    });
    follow(&Updater::canCheckForUpdatesChanged, [this, updater] {
        store(this, canCheckForUpdates_, updater->canCheckForUpdates(), &WelkorManager::canCheckForUpdatesChanged);
    });
    follow(&Updater::feedURLChanged, [this, updater] { feedURL_ = updater->feedURL(); });
    follow(&Updater::hostBundleChanged, [this, updater] { hostBundle_ = updater->hostBundle(); });
    follow(&Updater::httpHeadersChanged, [this, updater] {
        store(this, httpHeaders_, updater->httpHeaders(), &WelkorManager::httpHeadersChanged);
    });
    follow(&Updater::lastUpdateCheckDateChanged, [this, updater] {
        store(this, lastUpdateCheckDate_, updater->lastUpdateCheckDate(), &WelkorManager::lastUpdateCheckDateChanged);
    });
    follow(&Updater::sendsSystemProfileChanged, [this, updater] {
        store(this, sendsSystemProfile_, updater->sendsSystemProfile(), &WelkorManager::sendsSystemProfileChanged);
    });
    follow(&Updater::sessionInProgressChanged, [this, updater] {
        store(this, sessionInProgress_, updater->sessionInProgress(), &WelkorManager::sessionInProgressChanged);
    });
    follow(&Updater::systemProfileArrayChanged, [this, updater] {
        store(this, systemProfileArray_, updater->systemProfileArray(), &WelkorManager::systemProfileArrayChanged);
    });
    follow(&Updater::updateCheckIntervalChanged,
           [this, updater] { storeInterval(this, updateCheckInterval_, updater->updateCheckInterval()); });
    follow(&Updater::userAgentStringChanged, [this, updater] {
        store(this, userAgentString_, updater->userAgentString(), &WelkorManager::userAgentStringChanged);
    });
}

void WelkorManager::setAutomaticallyChecksForUpdates(bool on)
{
    // The field is not set here: if the updater keeps its old value and sends no signal, the
    // mirror keeps it too.
    if (hasUpdater())
        updaterController_->setAutomaticallyChecksForUpdates(on);
}

void WelkorManager::setAutomaticallyDownloadsUpdates(bool on)
{
    if (hasUpdater())
        updaterController_->setAutomaticallyDownloadsUpdates(on);
}

void WelkorManager::checkForUpdates()
{
    // The mirrored canCheckForUpdates_ is not consulted, so the request reaches any available
    // updater.
    if (hasUpdater())
        updaterController_->checkForUpdates();
}

void WelkorManager::backgroundCheck()
{
    // The setting comes from the mirror, but the session state is asked of the updater itself.
    // hasUpdater has to stand before that call, since it guards the pointer.
    if (automaticallyChecksForUpdates_ && hasUpdater() && !updaterController_->sessionInProgress())
        updaterController_->checkForUpdatesInBackground();
}

} // namespace tarvik

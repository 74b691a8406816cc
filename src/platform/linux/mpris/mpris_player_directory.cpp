/*
 * Keeps a live list of the media players on one D-Bus connection, fed by asynchronous replies and
 * signals. Names come from one listing at start and from ownership changes; a new entry then has
 * its properties and process id fetched. Signals are matched to entries by unique connection name,
 * replies by bus name, and property data from both goes through applyProperties or setPosition
 * before playerChanged is emitted. Reply handlers look the player up again, since it may have left
 * while the call was out. Cover art is loaded on a worker pool and handed back to the directory's
 * own thread.
 */
#include "mpris_player_directory.h"

#include "platform/scheduler.h"
#include "platform/worker_pool.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMpris, "tarvik.platform.mpris")

namespace tarvik::linux_platform::mpris {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
constexpr int kCallTimeoutMs = 2000;

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
}

} // namespace

QString Player::appId() const
{
    return desktopEntry.isEmpty() ? busSuffix() : desktopEntry;
}

// Gives the stored position plus, while playing, the time since its anchor multiplied by the rate.
// With 5,000,000 µs stored at anchor 100, rate 1.5 and now 104, that is 5 + 4 × 1.5 = 11 seconds;
// a known length of 9 seconds caps it at 9. A position not yet learned gives nothing rather than
// zero.
std::optional<double> Player::positionSeconds(double now) const
{
    if (!positionMicroseconds)
        return std::nullopt;
    double p = double(*positionMicroseconds) / 1e6;
    if (status == Status::playing)
        p += std::max(0.0, now - positionAnchor) * rate;
    // An absent or zero length counts as unknown, not as a track that ends at once, so it sets no
    // cap.
    if (metadata.lengthMicroseconds && *metadata.lengthMicroseconds > 0)
        p = std::min(p, double(*metadata.lengthMicroseconds) / 1e6);
    return std::max(0.0, p);
}

PlayerDirectory::PlayerDirectory(QDBusConnection bus, Scheduler& scheduler, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), scheduler_(scheduler), artPool_(makeWorkerPool(QStringLiteral("mpris-art")))
{
}

PlayerDirectory::~PlayerDirectory()
{
    // Queued art jobs are dropped and running ones waited for, because a running job still posts
    // its result to this object.
    artPool_->clear();
    artPool_->waitForDone();
}

void PlayerDirectory::start()
{
    // Without a connection started_ stays false, so a later call can still begin.
    if (started_ || !bus_.isConnected())
        return;
    started_ = true;
    // A wildcard service watcher reports nothing on this Qt; follow ownership directly.
    bus_.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                 SLOT(onNameOwnerChanged(QString, QString, QString)));
    // The empty service name takes the signal from any sender; the handler finds the player by the
    // sender's connection.
    bus_.connect(QString(), kObjectPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QDBusMessage)));
    bus_.connect(QString(), kObjectPath, kPlayerInterface, QStringLiteral("Seeked"), this,
                 SLOT(onSeeked(QDBusMessage)));
    bus_.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), this, SLOT(onDisconnected()));

    // Asked only after the signals are connected, so a player that starts in between is not
    // missed. Such a name can come both ways, and addPlayer ignores the second.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(busCall(QStringLiteral("ListNames")), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("as"))
            return;
        for (const QString& name : reply.arguments().value(0).toStringList())
            if (name.startsWith(kPlayerPrefix))
                addPlayer(name, QString());
    });
}

std::vector<const Player*> PlayerDirectory::players() const
{
    std::vector<const Player*> out;
    for (const auto& p : players_)
        out.push_back(p.get());
    return out;
}

const Player* PlayerDirectory::player(const QString& busName) const
{
    for (const auto& p : players_)
        if (p->busName == busName)
            return p.get();
    return nullptr;
}

Player* PlayerDirectory::find(const QString& busName)
{
    return const_cast<Player*>(player(busName));
}

// One connection may own several player names, hence a list. An entry whose owner is not yet known
// matches no signal.
QList<Player*> PlayerDirectory::byOwner(const QString& owner)
{
    QList<Player*> out;
    for (const auto& p : players_)
        if (!owner.isEmpty() && p->owner == owner)
            out << p.get();
    return out;
}

// Looks for the highest playingSince in discovery order. If A started as 1 and B as 2, B stays
// chosen when paused, until A starts again and gets 3. The strict comparison keeps the earlier
// player on a tie, as when none has played.
const Player* PlayerDirectory::systemWidePlayer(const QString& onlyPlayer) const
{
    const Player* best = nullptr;
    for (const auto& p : players_) {
        if (!onlyPlayer.isEmpty()) {
            const QString suffix = p->busSuffix();
            // The dot matters: for "foo", both "foo" and "foo.instance42" match, but "foobar" does
            // not.
            if (suffix != onlyPlayer && !suffix.startsWith(onlyPlayer + QStringLiteral(".instance")))
                continue;
        }
        if (!best || p->playingSince > best->playingSince)
            best = p.get();
    }
    return best;
}

// Walks the players in discovery order until it meets the player itself or an earlier one with the
// same application id. Of two entries with id "foo", the first is reported as "foo" and the second
// by its bus-name suffix. The result can shift when the earlier one leaves.
QString PlayerDirectory::sourceId(const Player& player) const
{
    const QString id = player.appId();
    for (const auto& p : players_) {
        if (p.get() == &player)
            return id;
        if (p->appId() == id)
            return player.busSuffix();
    }
    return id;
}

void PlayerDirectory::raise(const QString& busName)
{
    callInterface(busName, kRootInterface, QStringLiteral("Raise"), {});
}

void PlayerDirectory::callPlayer(const QString& busName, const QString& method, const QVariantList& args)
{
    callInterface(busName, kPlayerInterface, method, args);
}

void PlayerDirectory::callInterface(const QString& busName, const QString& interface, const QString& method,
                                    const QVariantList& args)
{
    auto msg = QDBusMessage::createMethodCall(busName, kObjectPath, interface, method);
    msg.setArguments(args);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [busName, method](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError())
            qCInfo(lcMpris) << method << "to" << busName << "failed:" << w->error().message();
    });
}

// The bus gives an empty old owner for a new name and an empty new owner for a released one. When
// a name passes straight from one connection to another both are set, so the entry is removed and
// made afresh, and nothing learned from the old owner stays in it.
void PlayerDirectory::onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner)
{
    if (!name.startsWith(kPlayerPrefix))
        return;
    if (!oldOwner.isEmpty())
        removePlayer(name);
    if (!newOwner.isEmpty()) {
        addPlayer(name, newOwner);
        Q_EMIT playerAppeared(name);
    }
}

void PlayerDirectory::addPlayer(const QString& busName, const QString& owner)
{
    if (find(busName))
        return;
    auto player = std::make_unique<Player>();
    player->busName = busName;
    player->owner = owner;
    player->order = ++nextOrder_;
    players_.push_back(std::move(player));

    auto withOwner = [this, busName] {
        fetchAll(busName, kRootInterface);
        fetchAll(busName, kPlayerInterface);
        auto pidCall = busCall(QStringLiteral("GetConnectionUnixProcessID"));
        pidCall << busName;
        auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(pidCall, kCallTimeoutMs), this);
        connect(w, &QDBusPendingCallWatcher::finished, this, [this, busName](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusMessage reply = w->reply();
            Player* p = find(busName);
            if (!p || reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("u"))
                return;
            // The bus sends an unsigned number; capping it before the cast keeps it from turning
            // negative.
            p->pid = qint32(std::min<uint>(reply.arguments().value(0).toUInt(), uint(INT32_MAX)));
            Q_EMIT playerChanged(busName);
        });
    };
    if (!owner.isEmpty()) {
        withOwner();
        return;
    }
    // Found by listing: learn its connection first, so that its signals can be told apart.
    auto ownerCall = busCall(QStringLiteral("GetNameOwner"));
    ownerCall << busName;
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(ownerCall, kCallTimeoutMs), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, busName, withOwner](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        Player* p = find(busName);
        if (!p || reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("s"))
            return;
        p->owner = reply.arguments().value(0).toString();
        withOwner();
    });
}

void PlayerDirectory::removePlayer(const QString& busName)
{
    auto it = std::find_if(players_.begin(), players_.end(), [&](const auto& p) { return p->busName == busName; });
    if (it == players_.end())
        return;
    players_.erase(it);
    positionInFlight_.remove(busName);
    artInFlight_.remove(busName);
    // Art request numbers start at 1, so 0 matches none and jobs still queued for this player skip
    // their work.
    if (auto latest = artLatest_.take(busName))
        latest->store(0);
    Q_EMIT playerRemoved(busName);
}

void PlayerDirectory::fetchAll(const QString& busName, const QString& interface)
{
    auto msg = QDBusMessage::createMethodCall(busName, kObjectPath, kPropertiesInterface, QStringLiteral("GetAll"));
    msg << interface;
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(msg, kCallTimeoutMs), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, busName](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        Player* p = find(busName);
        if (!p || reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a{sv}"))
            return;
        if (auto map = variantMap(reply.arguments().value(0))) {
            applyProperties(*p, *map);
            Q_EMIT playerChanged(busName);
        }
    });
}

void PlayerDirectory::onPropertiesChanged(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("sa{sv}as"))
        return;
    const QList<Player*> targets = byOwner(message.service());
    if (targets.isEmpty())
        return;
    const QString interface = message.arguments().value(0).toString();
    if (interface != kPlayerInterface && interface != kRootInterface)
        return;
    const auto changed = variantMap(message.arguments().value(1));
    if (!changed)
        return;
    for (Player* p : targets) {
        applyProperties(*p, *changed);
        Q_EMIT playerChanged(p->busName);
    }
}

void PlayerDirectory::onSeeked(const QDBusMessage& message)
{
    if (message.signature() != QLatin1String("x"))
        return;
    const auto us = microseconds(message.arguments().value(0));
    if (!us)
        return;
    for (Player* p : byOwner(message.service())) {
        setPosition(*p, *us);
        Q_EMIT playerChanged(p->busName);
    }
}

// Listeners get one connectionLost instead of a playerRemoved for each player. Replies that finish
// later find no player to update.
void PlayerDirectory::onDisconnected()
{
    players_.clear();
    Q_EMIT connectionLost();
}

// Applies the keys that are present and leaves other fields as they were. A value of the wrong
// type is ignored, except for CanRaise, which becomes false. Changes to status, metadata or rate
// ask for a fresh position at the end, once for the whole map however many of them changed.
void PlayerDirectory::applyProperties(Player& p, const QVariantMap& properties)
{
    bool positionStale = false;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString& key = it.key();
        if (key == QLatin1String("Identity")) {
            if (auto t = text(*it))
                p.identity = *t;
        } else if (key == QLatin1String("DesktopEntry")) {
            if (auto t = text(*it))
                p.desktopEntry = *t;
        } else if (key == QLatin1String("CanRaise")) {
            // Anything but a boolean true leaves the window to be found by its process.
            p.canRaise = it->metaType() == QMetaType::fromType<bool>() && it->toBool();
        } else if (key == QLatin1String("PlaybackStatus")) {
            // The position is taken before the status changes, as positionSeconds uses the old
            // status to decide whether time counts. Playing at rate 1 from 10 seconds at anchor
            // 100, a pause at 104 stores 14 seconds; with the new status set first it would store
            // 10.
            if (auto s = status(*it); s && s != p.status) {
                // Freeze the extrapolated position at the moment of the change.
                if (auto pos = p.positionSeconds(scheduler_.now()))
                    setPosition(p, qint64(*pos * 1e6));
                // Only a real change into Playing takes a new number, so a repeated Playing does
                // not move the player ahead of one that started later.
                if (*s == Status::playing)
                    p.playingSince = ++nextPlaying_;
                p.status = s;
                positionStale = true;
            }
        } else if (key == QLatin1String("Metadata")) {
            if (auto m = metadata(*it); m && !(*m == p.metadata)) {
                const bool artChanged = m->artUrl != p.metadata.artUrl;
                p.metadata = *m;
                if (artChanged) {
                    p.art = QImage();
                    if (p.metadata.artUrl)
                        loadArt(p.busName, *p.metadata.artUrl);
                }
                positionStale = true;
            }
        } else if (key == QLatin1String("Rate")) {
            // Time up to now is counted at the old rate and the rest at the new one: 4 seconds at
            // rate 1, then 2 at rate 2, advance 8 in all.
            if (auto r = rate(*it); r && *r != p.rate) {
                if (auto pos = p.positionSeconds(scheduler_.now()))
                    setPosition(p, qint64(*pos * 1e6));
                p.rate = *r;
                positionStale = true;
            }
        } else if (key == QLatin1String("Position")) {
            if (auto us = microseconds(*it))
                setPosition(p, *us);
        }
    }
    if (positionStale)
        requestPosition(p.busName);
}

void PlayerDirectory::setPosition(Player& p, qint64 microseconds)
{
    p.positionMicroseconds = microseconds;
    p.positionAnchor = scheduler_.now();
}

// One request in flight per player; changes meanwhile ask once more when it answers.
void PlayerDirectory::requestPosition(const QString& busName)
{
    // The flag says only that something changed, so three changes during one request lead to one
    // further request.
    if (positionInFlight_.contains(busName)) {
        positionInFlight_[busName] = true;
        return;
    }
    positionInFlight_.insert(busName, false);
    auto msg = QDBusMessage::createMethodCall(busName, kObjectPath, kPropertiesInterface, QStringLiteral("Get"));
    msg << kPlayerInterface << QStringLiteral("Position");
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(msg, kCallTimeoutMs), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this, busName](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!positionInFlight_.contains(busName))
            return; // the player left meanwhile
        // Taken out before asking again, or requestPosition would see a request in flight and
        // merely set the flag.
        const bool again = positionInFlight_.take(busName);
        const QDBusMessage reply = w->reply();
        Player* p = find(busName);
        if (p && reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("v")) {
            if (auto us = microseconds(reply.arguments().value(0).value<QDBusVariant>().variant())) {
                setPosition(*p, *us);
                Q_EMIT playerChanged(busName);
            }
        }
        if (again && p)
            requestPosition(busName);
    });
}

// Loads on the pool and stores the picture back on this object's thread. Each request gets a
// number, and the newest one per player sits in an atomic shared with the jobs, so a job can still
// read it after the player has been removed.
void PlayerDirectory::loadArt(const QString& busName, const QString& url)
{
    if (artInFlight_.value(busName) == url)
        return;
    artInFlight_.insert(busName, url);
    auto& latest = artLatest_[busName];
    if (!latest)
        latest = std::make_shared<std::atomic<quint64>>(0);
    const quint64 request = ++nextArtRequest_;
    latest->store(request);
    QPointer<PlayerDirectory> self(this);
    artPool_->start([self, busName, url, latest, request] {
        // With requests 5 and 6 queued for one player, job 5 reads 6 here and returns before
        // anything is loaded.
        if (latest->load() != request)
            return;
        QImage image = mpris::loadArt(url);
        QMetaObject::invokeMethod(self, [self, busName, url, image = std::move(image)] {
            if (!self)
                return;
            // Cleared only if it still names this address: a newer request may have put its own
            // there.
            if (self->artInFlight_.value(busName) == url)
                self->artInFlight_.remove(busName);
            Player* p = self->find(busName);
            // The track may have changed while the job ran, so the picture is kept only if its
            // address is still the current one.
            if (!p || p->metadata.artUrl != url || image.isNull())
                return;
            p->art = image;
            Q_EMIT self->playerChanged(busName);
        }, Qt::QueuedConnection);
    });
}

} // namespace tarvik::linux_platform::mpris

/*
 * Runs the countdowns: it restores them from the defaults, re-arms a one-shot tick while one is
 * running, and turns an ended one into a sound and a queued text. Each running entry has two ends,
 * a wall-clock one that is saved and a boot-time deadline in deadlines_ that decides when it
 * expires. Changes of state go through start(), pause(), cancel() or tick(), which save and then
 * call updateTicking(), so the pending tick matches the entries. The label queue has its own
 * one-shot, independent of the tick.
 */
#include "widgets/timers/nook_timers_store.h"

#include "live-activities/active_live_activities_manager.h"
#include "platform/sound_player.h"
#include "platform/system_clock_events.h"
#include "platform/user_defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcTimers, "tarvik.timers", QtWarningMsg)

namespace tarvik {

namespace {

// A plain pointer that owns nothing; whoever installs the store keeps it alive.
NookTimersStore* g_sharedTimersStore = nullptr;

// Whole seconds left, rounded up (10.2 gives 11), never past ten years.
qint64 timerCeilSeconds(double left)
{
    // NaN, infinity and spent time give 0. The limit is applied before the cast because converting
    // a double beyond the range of qint64 is undefined.
    if (!std::isfinite(left) || left <= 0)
        return 0;
    return qint64(std::ceil(std::min(left, double(TimerEntry::kMaxSeconds))));
}

} // namespace

NookTimersStore::NookTimersStore(Collaborators c, QObject* parent) : QObject(parent), c_(std::move(c))
{
    // Loading comes first, so that restored running entries are there when updateTicking() decides
    // whether to arm the tick.
    load();
    updateTicking();
    if (c_.clockEvents) {
        // A countdown that ended while the machine slept rings on wake, not half a second later.
        connect(c_.clockEvents, &SystemClockEvents::resumed, this, [this] {
            // Moves the wall-clock ends to the new time first, then lets tick() expire whatever
            // passed its deadline during the sleep.
            reanchor();
            tick();
        });
        // A jump leaves boot time alone, so only the saved wall-clock ends need correcting and no
        // tick is forced.
        connect(c_.clockEvents, &SystemClockEvents::clockJumped, this, &NookTimersStore::reanchor);
    }
}

NookTimersStore::~NookTimersStore()
{
    // Both pending callbacks capture this store, so neither may outlive it.
    if (c_.scheduler) {
        c_.scheduler->cancel(tick_);
        c_.scheduler->cancel(advance_);
    }
    // Clears the pointer only if it still means this store; a store installed later stays in
    // place.
    if (g_sharedTimersStore == this)
        g_sharedTimersStore = nullptr;
}

NookTimersStore* NookTimersStore::shared()
{
    return g_sharedTimersStore;
}

void NookTimersStore::installShared(NookTimersStore* store)
{
    g_sharedTimersStore = store;
}

QList<QObject*> NookTimersStore::timerObjects() const
{
    QList<QObject*> out;
    out.reserve(timers_.size());
    for (TimerEntry* e : timers_)
        out.append(e);
    return out;
}

QString NookTimersStore::endedText(const QString& label)
{
    if (label.isEmpty())
        return QStringLiteral("Timer ended");
    return QLatin1Char('"') + TimerEntry::plainLine(label) + QStringLiteral("\" ended");
}

// Rebuilds the entries from the saved JSON. Time that passed while the program was not running
// counts as elapsed, since the saved wall-clock end is compared with the clock now. A paused entry
// keeps its stored seconds.
void NookTimersStore::load()
{
    if (!c_.defaults)
        return;
    const QVariant raw = c_.defaults->persistentObject(QString::fromLatin1(kPersistenceKey));
    if (!raw.isValid())
        return;
    // Set for a value that cannot be read at all and also for a single bad or repeated element;
    // either way the whole raw value is copied aside below.
    bool unreadable = false;
    QJsonArray array;
    if (raw.typeId() != QMetaType::QByteArray) {
        unreadable = true;
        qCWarning(lcTimers) << "the stored timers are not a data value; they are kept aside";
    } else {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(raw.toByteArray(), &err);
        if (err.error != QJsonParseError::NoError || !doc.isArray()) {
            unreadable = true;
            qCWarning(lcTimers) << "the stored timers are not a JSON array; they are kept aside";
        } else {
            array = doc.array();
        }
    }
    const QDateTime wallNow = c_.scheduler->wallNow();
    const double bootNow = c_.scheduler->bootNow();
    QSet<QUuid> seen;
    for (const QJsonValue& element : std::as_const(array)) {
        const auto record = element.isObject() ? TimerEntry::decode(element.toObject()) : std::nullopt;
        // One bad or repeated element costs only itself.
        if (!record || seen.contains(record->id)) {
            unreadable = true;
            continue;
        }
        seen.insert(record->id);
        auto* entry = new TimerEntry(record->id, record->label, record->totalSeconds, this);
        entry->setRemainingSeconds(record->remainingSeconds);
        entry->setState(record->state);
        entry->setStartedAt(record->startedAt);
        entry->setExpiresAt(record->expiresAt);
        if (record->state == TimerEntry::State::running && !record->expiresAt) {
            // Without an end it would tick for ever: keep it, held.
            entry->setState(TimerEntry::State::paused);
        } else if (record->state == TimerEntry::State::running) {
            // With an end 90.5 s ahead the entry shows 91 and its deadline is bootNow + 90.5. An
            // end already passed makes it expired here without going through expire(), so no sound
            // plays and no text is queued.
            const double left = double(wallNow.msecsTo(*record->expiresAt)) / 1000.0;
            if (left <= 0) {
                entry->setRemainingSeconds(0);
                entry->setState(TimerEntry::State::expired);
                entry->setExpiresAt(std::nullopt);
            } else {
                // An end implausibly far ahead, as after the clock was set back by years, is cut
                // to the limit. The wall-clock end is rewritten from the same figure, so both ends
                // agree.
                const double held = std::min(left, double(TimerEntry::kMaxSeconds));
                entry->setRemainingSeconds(timerCeilSeconds(held));
                entry->setExpiresAt(wallNow.addMSecs(qint64(held * 1000.0)));
                deadlines_.insert(record->id, bootNow + held);
            }
        }
        timers_.append(entry);
    }
    if (unreadable) {
        // Kept before the next save replaces the key, so nothing the user had is lost.
        c_.defaults->setObject(QString::fromLatin1(kUnreadableKey), raw);
    }
    qCDebug(lcTimers) << "loaded" << timers_.size() << "timers";
    if (!timers_.isEmpty())
        Q_EMIT timersChanged();
}

void NookTimersStore::save()
{
    if (!c_.defaults)
        return;
    QJsonArray array;
    for (const TimerEntry* e : std::as_const(timers_))
        array.append(e->toJson());
    c_.defaults->setObject(QString::fromLatin1(kPersistenceKey), QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A negative total becomes 0 and one above the limit is cut to it. The entry is listed and
// announced before it starts, because start() ignores entries that are not in timers_; start()
// also does the saving.
void NookTimersStore::add(const QString& label, qint64 totalSeconds)
{
    auto* entry = new TimerEntry(QUuid::createUuid(), label,
                                 std::clamp<qint64>(totalSeconds, 0, TimerEntry::kMaxSeconds), this);
    timers_.append(entry);
    qCDebug(lcTimers).noquote() << "add" << entry->idText() << entry->totalSeconds() << "s";
    Q_EMIT timersChanged();
    start(entry);
}

// Serves for a first start and for resuming: it counts from the seconds the entry holds and builds
// both ends from them. Null, expired and foreign entries are ignored.
void NookTimersStore::start(TimerEntry* entry)
{
    if (!entry || !timers_.contains(entry) || entry->state() == TimerEntry::State::expired)
        return;
    const qint64 remaining = std::max<qint64>(entry->remainingSeconds(), 0);
    const QDateTime now = c_.scheduler->wallNow();
    deadlines_.insert(entry->id(), c_.scheduler->bootNow() + double(remaining));
    entry->setExpiresAt(now.addSecs(remaining));
    entry->setStartedAt(c_.scheduler->wallNow());
    entry->setState(TimerEntry::State::running);
    save();
    updateTicking();
}

// The remaining seconds stay as the last tick rounded them: with 9.6 s left the entry holds 10,
// and resuming counts from 10.
void NookTimersStore::pause(TimerEntry* entry)
{
    if (!entry || !timers_.contains(entry) || entry->state() != TimerEntry::State::running)
        return;
    entry->setState(TimerEntry::State::paused);
    entry->setExpiresAt(std::nullopt);
    deadlines_.remove(entry->id());
    save();
    updateTicking();
}

// Removes the entry whatever its state, which is why dismiss() can share it. The signal and the
// save follow even when no entry matches.
void NookTimersStore::cancel(const QString& id)
{
    const QUuid uuid = QUuid::fromString(id);
    // Runs backwards so that taking an entry out does not shift the ones still to be looked at.
    for (qsizetype i = timers_.size() - 1; i >= 0; --i) {
        if (timers_[i]->id() == uuid) {
            deadlines_.remove(uuid);
            // The entry leaves the list at once but is deleted only later, from the event loop, so
            // a caller or a tick() loop still holding the pointer is not left with a dead object.
            timers_.takeAt(i)->deleteLater();
        }
    }
    Q_EMIT timersChanged();
    save();
    updateTicking();
}

// Brings the pending tick and the ticking property in line with the entries. It may be called at
// any time: a tick already pending is left alone, so repeated calls do not push it back.
void NookTimersStore::updateTicking()
{
    const bool anyRunning = std::any_of(timers_.begin(), timers_.end(),
                                        [](const TimerEntry* e) { return e->state() == TimerEntry::State::running; });
    if (anyRunning && tick_ == Scheduler::kNoHandle) {
        tick_ = c_.scheduler->after(kTickInterval, this, [this] {
            // The handle is spent once the callback runs. Clearing it first keeps tick() from
            // cancelling it and lets updateTicking() arm the next one.
            tick_ = Scheduler::kNoHandle;
            tick();
        });
    } else if (!anyRunning && tick_ != Scheduler::kNoHandle) {
        c_.scheduler->cancel(tick_);
        tick_ = Scheduler::kNoHandle;
    }
    if (anyRunning != ticking_) {
        ticking_ = anyRunning;
        Q_EMIT tickingChanged();
    }
}

void NookTimersStore::tick()
{
    if (tick_ != Scheduler::kNoHandle) {
        // A tick out of turn (a wake) replaces the pending one.
        c_.scheduler->cancel(tick_);
        tick_ = Scheduler::kNoHandle;
    }
    bool expired = false;
    // expire() emits a signal whose listeners may add or cancel entries, so the loop walks a copy.
    const QList<TimerEntry*> snapshot = timers_;
    for (TimerEntry* e : snapshot) {
        if (e->state() != TimerEntry::State::running || !e->expiresAt())
            continue;
        const auto deadline = deadlines_.constFind(e->id());
        // Boot time decides when a deadline is known; the wall-clock end is only the fallback.
        const double left = deadline != deadlines_.constEnd()
                                ? *deadline - c_.scheduler->bootNow()
                                : double(c_.scheduler->wallNow().msecsTo(*e->expiresAt())) / 1000.0;
        if (left <= 0) {
            e->setRemainingSeconds(0);
            expire(e);
            expired = true;
        } else {
            e->setRemainingSeconds(timerCeilSeconds(left));
        }
    }
    // Ordinary ticks are not saved: for a running entry load() works out the remaining seconds
    // from the stored end. Entries that end in the same tick share one save.
    if (expired)
        save();
    updateTicking();
}

// Leaves the saving and the re-arming to tick(), its caller.
void NookTimersStore::expire(TimerEntry* entry)
{
    entry->setState(TimerEntry::State::expired);
    entry->setExpiresAt(std::nullopt);
    deadlines_.remove(entry->id());
    qCDebug(lcTimers).noquote() << "expired" << entry->idText() << "at"
                                << c_.scheduler->wallNow().toUTC().toString(Qt::ISODateWithMs);
    if (c_.sound && playsSound()) {
        qCDebug(lcTimers) << "sound requested: Glass";
        c_.sound->play(QStringLiteral("Glass"));
    }
    enqueueExpiredLabel(entry->label());
}

bool NookTimersStore::playsSound() const
{
    return !c_.playSound || c_.playSound();
}

void NookTimersStore::enqueueExpiredLabel(const QString& label)
{
    // Only the first text in an empty queue brings up the activity and starts a turn; later ones
    // wait for the advance already pending. Two timers ending together at 0 s lose their texts at
    // 4 s and 8 s, and the activity goes at 8 s.
    const bool wasEmpty = queue_.isEmpty();
    queue_.append(endedText(label));
    qCDebug(lcTimers) << "queue" << queue_;
    Q_EMIT expiredLabelQueueChanged();
    if (!wasEmpty)
        return;
    if (c_.activities)
        c_.activities->withLookSpring([this] { c_.activities->insert(LiveActivity::timerExpired); });
    scheduleLabelAdvance();
}

void NookTimersStore::scheduleLabelAdvance()
{
    advance_ = c_.scheduler->after(kLabelTurn, this, [this] {
        advance_ = Scheduler::kNoHandle;
        advanceLabelQueue();
    });
    // Each turn has a new handle, so it is registered again under the same name.
    if (c_.registerNamedTimer)
        c_.registerNamedTimer(QStringLiteral("TimerExpiredLADismiss"), advance_);
}

void NookTimersStore::advanceLabelQueue()
{
    if (queue_.isEmpty())
        return;
    queue_.removeFirst();
    qCDebug(lcTimers) << "queue" << queue_;
    Q_EMIT expiredLabelQueueChanged();
    if (!queue_.isEmpty()) {
        scheduleLabelAdvance();
        return;
    }
    if (c_.activities)
        c_.activities->withLookSpring([this] { c_.activities->remove(LiveActivity::timerExpired); });
}

// For an entry with 60 s left, a clock that jumps an hour ahead moves expiresAt an hour too, so it
// is again 60 s from now.
void NookTimersStore::reanchor()
{
    // The wall-clock end follows the clock; the boot-time deadline is what counts.
    bool changed = false;
    const QDateTime wallNow = c_.scheduler->wallNow();
    const double bootNow = c_.scheduler->bootNow();
    for (TimerEntry* e : std::as_const(timers_)) {
        const auto deadline = deadlines_.constFind(e->id());
        if (e->state() != TimerEntry::State::running || deadline == deadlines_.constEnd())
            continue;
        const double left = std::max(0.0, *deadline - bootNow);
        const QDateTime end = wallNow.addMSecs(qint64(left * 1000.0));
        if (e->expiresAt() != end) {
            e->setExpiresAt(end);
            changed = true;
        }
    }
    // load() trusts the stored end, so a moved one must reach the defaults.
    if (changed)
        save();
}

} // namespace tarvik

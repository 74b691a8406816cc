#pragma once

#include "platform/scheduler.h"
#include "widgets/timers/timer_entry.h"

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcTimers)

namespace tarvik {

class ActiveLiveActivitiesManager;
class SoundPlayer;
class SystemClockEvents;
class UserDefaults;

// The process's countdowns: kept under "nookTimerEntries" as a byte value, ticked every
// half second on the scheduler while one runs, and on expiry a sound and a queue of ended
// texts that keeps the timer live activity up for 4 s per text. Running countdowns count
// on boot time, so they end on time across a suspend and ignore wall-clock jumps.
class NookTimersStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shared store comes from Timers.store")
    Q_PROPERTY(QList<QObject*> timers READ timerObjects NOTIFY timersChanged)
    Q_PROPERTY(QStringList expiredLabelQueue READ expiredLabelQueue NOTIFY expiredLabelQueueChanged)
    Q_PROPERTY(bool ticking READ isTicking NOTIFY tickingChanged)
public:
    struct Collaborators {
        Scheduler* scheduler = nullptr;
        UserDefaults* defaults = nullptr;
        ActiveLiveActivitiesManager* activities = nullptr;
        SoundPlayer* sound = nullptr;
        SystemClockEvents* clockEvents = nullptr;
        std::function<bool()> playSound;                                      // the widget's switch; on when unset
        std::function<void(const QString&, Scheduler::Handle)> registerNamedTimer; // the shared registry
    };

    static constexpr const char* kPersistenceKey = "nookTimerEntries";
    static constexpr const char* kUnreadableKey = "nookTimerEntries.unreadable";
    static constexpr double kTickInterval = 0.5;
    static constexpr double kLabelTurn = 4.0;

    explicit NookTimersStore(Collaborators c, QObject* parent = nullptr);
    ~NookTimersStore() override;

    // The process's store, as the program's start-up installed it.
    static NookTimersStore* shared();
    static void installShared(NookTimersStore* store);

    const QList<TimerEntry*>& timers() const { return timers_; }
    QList<QObject*> timerObjects() const;
    QStringList expiredLabelQueue() const { return queue_; }
    bool isTicking() const { return ticking_; }

    Q_INVOKABLE void add(const QString& label, qint64 totalSeconds);
    Q_INVOKABLE void start(tarvik::TimerEntry* entry);
    Q_INVOKABLE void pause(tarvik::TimerEntry* entry);
    Q_INVOKABLE void cancel(const QString& id);
    Q_INVOKABLE void dismiss(const QString& id) { cancel(id); }

    // The text queued for an ended countdown with `label`.
    static QString endedText(const QString& label);

    void tick();

Q_SIGNALS:
    void timersChanged();
    void expiredLabelQueueChanged();
    void tickingChanged();

private:
    void load();
    void save();
    void updateTicking();
    void expire(TimerEntry* entry);
    void enqueueExpiredLabel(const QString& label);
    void scheduleLabelAdvance();
    void advanceLabelQueue();
    void reanchor();
    bool playsSound() const;

    Collaborators c_;
    QList<TimerEntry*> timers_;
    QStringList queue_;
    // Boot-time instant at which each running countdown ends.
    QHash<QUuid, double> deadlines_;
    Scheduler::Handle tick_ = Scheduler::kNoHandle;
    Scheduler::Handle advance_ = Scheduler::kNoHandle;
    bool ticking_ = false;
};

} // namespace tarvik

/*
 * Stands in for the system's media players and for the live-activity set, so that tests run
 * without a bus. The service hands out numbered controllers, and each enters itself in the
 * service's list of live ones until it is destroyed. Calls on the service and its controllers end
 * up in one shared log, which shows their order across controllers. News flows the other way when
 * a test calls send(), end() or announcePlayer(). The service has to outlive its controllers, and
 * the scheduler the service.
 */
#pragma once

#include "fake_scheduler.h"
#include "media/media_manager.h"
#include "platform/now_playing.h"

#include <QStringList>

#include <vector>

namespace tarvik::testing {

class FakeNowPlayingService;

// A controller the test drives: it reports what the test tells it to and logs the calls.
class FakeNowPlayingController final : public NowPlayingController {
public:
    FakeNowPlayingController(FakeNowPlayingService& service, int number, QString onlyPlayer);
    ~FakeNowPlayingController() override;

    void start() override;
    void stop() override;
    void togglePlayPause() override;
    void playNext() override;
    void playPrevious() override;
    void seek(double seconds) override;

    void send(std::optional<NowPlayingReport> r) { report(std::move(r)); }
    void end() { ended(); }

    FakeNowPlayingService& service;
    const int number;
    const QString onlyPlayer;
};

class FakeNowPlayingService final : public NowPlayingService {
public:
    explicit FakeNowPlayingService(FakeScheduler& scheduler) : scheduler_(scheduler) {}

    bool isLoaded() const override { return loaded; }
    std::unique_ptr<NowPlayingController> makeController(const QString& onlyPlayer) override
    {
        // Numbers start at 1 and match those in the log: the first controller gives "make 1", then
        // "start 1". The caller owns the result.
        const int n = ++made;
        log << QStringLiteral("make %1").arg(n);
        return std::make_unique<FakeNowPlayingController>(*this, n, onlyPlayer);
    }
    void nowPlayingClients(QObject* context,
                           std::function<void(std::optional<QList<NowPlayingClient>>)> answer) override
    {
        // Answers from the scheduler, not inside the call. The clients are read when the answer
        // runs, so a test can still change them after the question.
        scheduler_.after(0.0, context, [this, answer] { answer(clients); });
    }
    void setElapsedTime(double seconds) override { log << QStringLiteral("setElapsed %1").arg(seconds); }
    bool isAppRunning(const QString& name) const override
    {
        // A part of an entry is enough: "play" matches a running "player.one". Case counts, and an
        // empty name matches as soon as one entry exists.
        for (const QString& running : runningApps)
            if (running.contains(name))
                return true;
        return false;
    }
    bool sendCommand(const QString& player, PlayerCommand command) override
    {
        // Logged before the answer is known, so commands to unreachable players show up too. Here
        // the player's name has to match a whole entry.
        log << QStringLiteral("command %1 %2").arg(player).arg(int(command));
        return reachable.contains(player);
    }
    void playWhenAvailable(const QString& name) override { log << QStringLiteral("play when available %1").arg(name); }
    // A player came onto the bus.
    void announcePlayer() { playerAppeared(); }

    // The newest live controller.
    FakeNowPlayingController* current() const { return live.empty() ? nullptr : live.back(); }

    bool loaded = true;
    // Starts as a known but empty list, which is a different answer from nullopt.
    std::optional<QList<NowPlayingClient>> clients = QList<NowPlayingClient>{};
    QStringList runningApps;
    QStringList reachable;
    QStringList log;
    std::vector<FakeNowPlayingController*> live;
    int made = 0;

private:
    FakeScheduler& scheduler_;
};

inline FakeNowPlayingController::FakeNowPlayingController(FakeNowPlayingService& s, int n, QString only)
    : service(s), number(n), onlyPlayer(std::move(only))
{
    service.live.push_back(this);
}
inline FakeNowPlayingController::~FakeNowPlayingController()
{
    // Removes by value, not from the end, because a newer controller may have been made before
    // this one goes.
    std::erase(service.live, this);
}
inline void FakeNowPlayingController::start() { service.log << QStringLiteral("start %1").arg(number); }
inline void FakeNowPlayingController::stop() { service.log << QStringLiteral("stop %1").arg(number); }
inline void FakeNowPlayingController::togglePlayPause() { service.log << QStringLiteral("toggle %1").arg(number); }
inline void FakeNowPlayingController::playNext() { service.log << QStringLiteral("next %1").arg(number); }
inline void FakeNowPlayingController::playPrevious() { service.log << QStringLiteral("previous %1").arg(number); }
inline void FakeNowPlayingController::seek(double s) { service.log << QStringLiteral("seek %1 %2").arg(number).arg(s); }

// The live-activity set, as the manager of live activities keeps it.
class FakeLiveActivities final : public LiveActivityControl {
public:
    void setActiveAnimated(LiveActivity a, bool on) override
    {
        if (on)
            active.insert(a);
        else
            active.erase(a);
        // Counts each call, even one that leaves the set as it was.
        ++calls;
    }
    std::set<LiveActivity> active;
    int calls = 0;
};

} // namespace tarvik::testing

// Now playing over the bus: a change reaching the model, a flood of changes, cover art.
#include "hostile_player.h"
#include "media/media_manager.h"
#include "platform/linux/mpris/mpris_now_playing.h"
#include "platform/linux/mpris/mpris_values.h"
#include "platform/scheduler.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <vector>

using namespace tarvik;

namespace {

// The production scheduler, counting the timers armed through it.
class CountingScheduler final : public Scheduler {
public:
    double now() const override { return inner.now(); }
    QDateTime wallNow() const override { return inner.wallNow(); }
    Handle after(double seconds, QObject* context, std::function<void()> fn) override
    {
        // Counts each request, also one that is cancelled later, and is not reset; readers take
        // the difference of two readings.
        ++armed;
        return inner.after(seconds, context, std::move(fn));
    }
    void cancel(Handle handle) override { inner.cancel(handle); }
    bool isPending(Handle handle) const override { return inner.isPending(handle); }

    QtScheduler inner;
    int armed = 0;
};

// A player and the client model that follows it over the session bus. The constructor publishes
// the player first, then runs the event loop until its title arrives or ten seconds have passed;
// ready() tells which of the two happened.
struct Rig {
    Rig()
        : player("bench-server", "org.mpris.MediaPlayer2.bench"),
          service(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "bench-client"), scheduler)
    {
        player.publish();
        MediaManager::Collaborators c;
        c.scheduler = &scheduler;
        c.service = &service;
        c.fallbackColor = QColor(236, 236, 240);
        model = std::make_unique<MediaManager>(std::move(c));
        QElapsedTimer t;
        t.start();
        while (model->track().title != "Title" && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    bool ready() const { return model->track().title == "Title"; }

    // Declared first because the service and the model are given its address: it is built before
    // them and destroyed after them.
    CountingScheduler scheduler;
    HostilePlayer player;
    linux_platform::mpris::MprisNowPlayingService service;
    std::unique_ptr<MediaManager> model;
};

Rig* rig()
{
    // Built on the first call, when main() has already made the application, and shared by the
    // benchmarks, so a missing bus costs the ten-second wait once. It is not deleted, which keeps
    // its bus objects from being torn down after the application.
    static Rig* r = new Rig;
    return r;
}

// The length is in microseconds, so 100000000 is 100 s. The track id is the same in each call, so
// by default only the length differs.
QVariantMap metadataWithLength(qint64 micro, const QString& title = "Title")
{
    QVariantMap meta;
    meta.insert("mpris:trackid", QVariant::fromValue(QDBusObjectPath("/track/1")));
    meta.insert("xesam:title", title);
    meta.insert("mpris:length", QVariant::fromValue(micro));
    return meta;
}

// One PropertiesChanged from the player until the model's duration shows it.
void BM_PropertiesChangedToModel(benchmark::State& state)
{
    Rig* r = rig();
    if (!r->ready()) {
        state.SkipWithError("no player on a session bus (run inside dbus-run-session)");
        return;
    }
    std::vector<double> samples;
    qint64 length = 100000000;
    for (auto _ : state) {
        // One second more each time: a repeated value would already be in the model and end the
        // wait at once.
        length += 1000000;
        QElapsedTimer t;
        t.start();
        r->player.emitChanged({{"Metadata", metadataWithLength(length)}});
        // An exact comparison of doubles, which relies on the model dividing the microseconds by
        // 1e6 as well. The loop ends only when the value arrives.
        while (r->model->duration() != std::optional<double>(double(length) / 1e6))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double s = double(t.nsecsElapsed()) / 1e9;
        samples.push_back(s);
        state.SetIterationTime(s);
    }
    std::sort(samples.begin(), samples.end());
    // With 200 samples the index is 200 * 95 / 100 = 190, the 191st smallest; the min keeps the
    // index inside the vector.
    if (!samples.empty())
        state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)] * 1e3;
}
BENCHMARK(BM_PropertiesChangedToModel)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A thousand changes sent at once: the GUI thread's cost per change, until the last is in.
void BM_FloodOfChanges(benchmark::State& state)
{
    Rig* r = rig();
    if (!r->ready()) {
        state.SkipWithError("no player on a session bus (run inside dbus-run-session)");
        return;
    }
    // Starts at 500 s, above the 300 s that BM_PropertiesChangedToModel reaches after its 200
    // iterations, so the two do not share values.
    qint64 length = 500000000;
    for (auto _ : state) {
        // The event loop is not run between the sends. Only the last length is waited for, so the
        // model may skip those in between.
        for (int i = 0; i < 1000; ++i)
            r->player.emitChanged({{"Metadata", metadataWithLength(++length)}});
        while (r->model->duration() != std::optional<double>(double(length) / 1e6))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // The rate is changes per second of measured time, and kInvert turns it into seconds per
    // change: 5000 changes in 0.1 s give 50000 per second, shown as 20 us.
    state.counters["per_change_us"] =
        benchmark::Counter(double(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloodOfChanges)->Iterations(5)->Unit(benchmark::kMillisecond);

// An 8000 x 8000 cover read, scaled to 256 px and averaged (the worker's share).
void BM_ArtToThumbnailAndColour(benchmark::State& state)
{
    const QString url = QUrl::fromLocalFile(QStringLiteral(TARVIK_ART_FIXTURE)).toString();
    for (auto _ : state) {
        const QImage image = linux_platform::mpris::loadArt(url);
        benchmark::DoNotOptimize(media_rules::averageColor(image));
        // A failed decode is reported as an error, so that its short time does not pass for a
        // result.
        if (image.isNull())
            state.SkipWithError("the cover did not decode");
    }
}
BENCHMARK(BM_ArtToThumbnailAndColour)->Unit(benchmark::kMillisecond);

// A player that keeps playing, unchanged, for three seconds: what the client costs meanwhile
// (calls to the player, timers armed). The position is computed when read, never polled.
void BM_WhilePlaying(benchmark::State& state)
{
    Rig* r = rig();
    if (!r->ready()) {
        state.SkipWithError("no player on a session bus (run inside dbus-run-session)");
        return;
    }
    QElapsedTimer settle;
    settle.start();
    while (!r->model->isPlaying() && settle.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!r->model->isPlaying()) {
        state.SkipWithError("the model never saw the player playing");
        return;
    }
    // Sleeps in an event loop instead of spinning, while bus messages and timers are still
    // handled.
    auto wait = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // Past the track throttle of earlier changes.
    wait(1500);
    for (auto _ : state) {
        // The rig has served other benchmarks before, so both totals are noted here and only what
        // the three seconds add is reported.
        const qsizetype calls = r->player.calls.size();
        const int armed = r->scheduler.armed;
        wait(3000);
        state.counters["calls_to_player"] = double(r->player.calls.size() - calls);
        state.counters["timers_armed"] = double(r->scheduler.armed - armed);
    }
}
// One iteration, because the counters are assigned and not summed. The time reported says little,
// as the wait has a fixed length; the counters are the result.
BENCHMARK(BM_WhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Made before the benchmarks run, since the rig's bus connection and event processing need it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

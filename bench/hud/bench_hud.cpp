// The HUD's key path and the volume it follows: a raw key to the level shown (with a
// reader that answers at once and with a private PulseAudio server), and a sink's volume
// change to the monitor's value. Every wait is bounded: a run that gets no answer stops
// with an error instead of waiting on.
#include "hud/indicator_key_path.h"
#include "hud/volume_and_brightness_listener.h"
#include "hud/volume_monitor.h"
#include "hud_fakes.h"
#include "platform/linux/pulse/pulse_audio_output.h"
#include "private_pulse.h"

#include <benchmark/benchmark.h>
#include <pulse/pulseaudio.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace tarvik;
using namespace tarvik::testing;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kAnswerTimeoutMs = 1000;

// Runs the event loop until `done()` holds or the time-out passes; whether it held.
template <class Done>
bool runUntil(Done done, int timeoutMs = kAnswerTimeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A reader that answers on the GUI thread's next turn.
class ImmediateReader final : public LevelReader {
public:
    void read(QObject* context, std::function<void(std::optional<double>)> done) override
    {
        QMetaObject::invokeMethod(context, [done = std::move(done)] { done(0.3); }, Qt::QueuedConnection);
    }
};

void reportPercentiles(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

// A key pressed on the tap's thread, through the listener and the key path, to the level
// handed to the router.
void keyToShow(benchmark::State& state, LevelReader& volume)
{
    QtScheduler scheduler;
    FakeKeyBackend::Shared shared;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, nullptr,
                                         scheduler);
    ImmediateReader brightness;
    std::atomic<Clock::time_point::rep> pressedAt{0};
    std::vector<double> latencies;
    int shown = 0;
    IndicatorKeyPath path(volume, brightness, scheduler, [&](IndicatorKeyPath::Kind, double) {
        ++shown;
        const auto pressed = Clock::time_point(Clock::duration(pressedAt.load()));
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
    });
    listener.setSideEffect("bench", &path, [&path](MediaKey key) { path.handle(key); });
    listener.start();
    if (!runUntil([&] { return bool(shared.sink); })) {
        state.SkipWithError("the key tap did not start");
        return;
    }
    for (auto _ : state) {
        const int before = shown;
        std::thread tap([&] {
            pressedAt = Clock::now().time_since_epoch().count();
            shared.sink(MediaKey::volumeDown, KeyEvent{0, 0, true, false});
        });
        tap.join();
        if (!runUntil([&] { return shown > before; })) {
            state.SkipWithError("no level was shown within a second");
            break;
        }
        state.SetIterationTime(latencies.back() / 1000.0);
        // Past the key path's guard against two shows in one instant.
        idle(3);
    }
    listener.stop();
    reportPercentiles(state, latencies);
}

void BM_KeyToShow_ImmediateReader(benchmark::State& state)
{
    ImmediateReader volume;
    keyToShow(state, volume);
}
BENCHMARK(BM_KeyToShow_ImmediateReader)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// One private server for the PulseAudio runs.
struct Pulse {
    PrivatePulse server;
    bool ok = false;
    Pulse() { ok = PrivatePulse::available() && server.start(); }
};

Pulse& pulse()
{
    static Pulse p;
    return p;
}

void BM_KeyToShow_PulseAudio(benchmark::State& state)
{
    if (!pulse().ok) {
        state.SkipWithError("no private PulseAudio server (pulseaudio and pactl installed?)");
        return;
    }
    linux_platform::PulseAudioOutput audio(pulse().server.server());
    if (!runUntil([&] { return audio.isConnected(); }, 5000)) {
        state.SkipWithError("could not connect to the private server");
        return;
    }
    keyToShow(state, audio);
}
BENCHMARK(BM_KeyToShow_PulseAudio)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A second client that sets the default sink's volume, as a mixer would.
class PulseSetter {
public:
    explicit PulseSetter(const QString& server)
    {
        loop_ = pa_threaded_mainloop_new();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "bench-setter");
        pa_context_set_state_callback(context_, [](pa_context*, void* loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
        }, loop_);
        pa_context_connect(context_, server.toUtf8().constData(), PA_CONTEXT_NOFLAGS, nullptr);
        pa_threaded_mainloop_start(loop_);
        pa_threaded_mainloop_lock(loop_);
        for (;;) {
            const pa_context_state_t s = pa_context_get_state(context_);
            if (s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s))
                break;
            pa_threaded_mainloop_wait(loop_);
        }
        ready_ = pa_context_get_state(context_) == PA_CONTEXT_READY;
        pa_threaded_mainloop_unlock(loop_);
    }
    ~PulseSetter()
    {
        pa_threaded_mainloop_stop(loop_);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_free(loop_);
    }
    bool ready() const { return ready_; }
    void setVolume(double fraction)
    {
        pa_cvolume v;
        pa_cvolume_set(&v, 2, pa_volume_t(fraction * PA_VOLUME_NORM));
        pa_threaded_mainloop_lock(loop_);
        if (pa_operation* op = pa_context_set_sink_volume_by_name(context_, "@DEFAULT_SINK@", &v, nullptr, nullptr))
            pa_operation_unref(op);
        pa_threaded_mainloop_unlock(loop_);
    }

private:
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
};

// From the moment a client asks the server for a new volume to the monitor's new value:
// the server's round trip, its event, our read and the hand-over to the GUI thread.
void BM_SinkChangeToVolume(benchmark::State& state)
{
    if (!pulse().ok) {
        state.SkipWithError("no private PulseAudio server (pulseaudio and pactl installed?)");
        return;
    }
    linux_platform::PulseAudioOutput audio(pulse().server.server());
    VolumeMonitor monitor(&audio, {});
    PulseSetter setter(pulse().server.server());
    if (!setter.ready() || !runUntil([&] { return audio.isConnected(); }, 5000)) {
        state.SkipWithError("could not connect to the private server");
        return;
    }
    std::vector<double> latencies;
    int step = 0;
    for (auto _ : state) {
        // Alternating levels a PulseAudio step apart from each other, never equal.
        const double target = (step++ % 2) ? 0.25 : 0.75;
        const auto start = Clock::now();
        setter.setVolume(target);
        if (!runUntil([&] { return std::abs(monitor.volume() - target) < 0.01; })) {
            state.SkipWithError("the monitor did not follow within a second");
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.SetIterationTime(latencies.back() / 1000.0);
    }
    reportPercentiles(state, latencies);
}
BENCHMARK(BM_SinkChangeToVolume)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The HUD's key path and the volume it follows: a raw key to the level shown (with a
// reader that answers at once and with a private PulseAudio server), and a sink's volume
// change to the monitor's value; on a real X server (xvfb-run, QT_QPA_PLATFORM=xcb) a key
// to the indicator's first frame, and the frames of the stepping bars. Every wait is
// bounded: a run that gets no answer stops with an error instead of waiting on.
#include "hud/indicator_key_path.h"
#include "hud/volume_and_brightness_listener.h"
#include "hud/volume_indicator_model.h"
#include "hud/volume_monitor.h"
#include "hud_fakes.h"
#include "platform/linux/pulse/pulse_audio_output.h"
#include "platform/services.h"
#include "private_pulse.h"

#include <benchmark/benchmark.h>
#include <pulse/pulseaudio.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(Tarvik_HudPlugin)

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

// An indicator as the state hands it to QML.
struct BenchIndicator {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(double value MEMBER value)
public:
    QString id;
    QString kind;
    double value = 0;
    bool operator==(const BenchIndicator&) const = default;
};

QVariant volumeIndicator(int n, double value)
{
    return QVariant::fromValue(BenchIndicator{QString::number(n), QStringLiteral("volume"), value});
}

// The indicator in a window of its own, as the notch holds it, with the timings of each frame.
struct Stage {
    Stage()
    {
        Services s = Services::current();
        s.scheduler = &scheduler;
        Services::install(s);
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Tarvik.Hud\nIndicatorSlot { notchWidth: 184 }", QUrl());
        slot.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!slot)
            return;
        window.setColor(Qt::black);
        window.resize(320, 120);
        slot->setParentItem(window.contentItem());
        QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window, [this] { syncStart = Clock::now(); },
                         Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [this] {
            sync.push_back(std::chrono::duration<double, std::milli>(Clock::now() - syncStart).count());
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::beforeRendering, &window, [this] { renderStart = Clock::now(); },
                         Qt::DirectConnection);
        // Drawing ends with the swap: the commands run when the frame is submitted.
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            render.push_back(std::chrono::duration<double, std::milli>(Clock::now() - renderStart).count());
            ++swapped;
        }, Qt::DirectConnection);
        window.show();
    }
    ~Stage() { slot.reset(); }
    VolumeIndicatorModel* model() const
    {
        auto* view = slot->findChild<QQuickItem*>(QStringLiteral("volumeIndicator"));
        return view ? qobject_cast<VolumeIndicatorModel*>(view->property("model").value<QObject*>()) : nullptr;
    }

    QtScheduler scheduler;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> slot;
    Clock::time_point syncStart, renderStart;
    std::vector<double> sync, render;
    std::atomic<int> swapped{0};
};

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A key on the tap's thread to the first frame that shows the indicator.
void BM_KeyToFirstFrame(benchmark::State& state)
{
    if (!onX()) {
        state.SkipWithError("needs an X server: xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    Stage stage;
    FakeKeyBackend::Shared shared;
    VolumeAndBrightnessListener listener([&] { return std::make_unique<FakeKeyBackend>(shared); }, nullptr,
                                         stage.scheduler);
    ImmediateReader reader;
    int n = 0;
    IndicatorKeyPath path(reader, reader, stage.scheduler, [&](IndicatorKeyPath::Kind, double value) {
        stage.slot->setProperty("indicator", volumeIndicator(++n, value));
    });
    listener.setSideEffect("bench", &path, [&path](MediaKey key) { path.handle(key); });
    listener.start();
    if (!stage.slot || !runUntil([&] { return bool(shared.sink) && stage.swapped > 0; }, 5000)) {
        state.SkipWithError("no window or no key tap");
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        const int cleared = stage.swapped;
        const bool shown = stage.slot->property("active").toBool();
        stage.slot->setProperty("indicator", QVariant());
        if (shown && !runUntil([&] { return stage.swapped > cleared; })) {
            state.SkipWithError("the cleared window drew no frame");
            break;
        }
        const int before = stage.swapped;
        const auto start = Clock::now();
        std::thread tap([&] { shared.sink(MediaKey::volumeDown, KeyEvent{0, 0, true, false}); });
        tap.join();
        if (!runUntil([&] { return stage.swapped > before && stage.slot->property("active").toBool(); })) {
            state.SkipWithError("no frame within a second");
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        state.SetIterationTime(latencies.back() / 1000.0);
        idle(3);
    }
    listener.stop();
    reportPercentiles(state, latencies);
}
BENCHMARK(BM_KeyToFirstFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// The lit end stepping from bar 18 to bar 22 and back: the GUI thread's share of each
// frame (the scene's synchronisation) and the render thread's drawing.
void BM_SteppingFrames(benchmark::State& state)
{
    if (!onX()) {
        state.SkipWithError("needs an X server: xvfb-run with QT_QPA_PLATFORM=xcb");
        return;
    }
    Stage stage;
    if (!stage.slot) {
        state.SkipWithError("the indicator could not be made");
        return;
    }
    int n = 0;
    stage.slot->setProperty("indicator", volumeIndicator(++n, 0.5));
    if (!runUntil([&] { return stage.swapped > 0 && stage.model(); }, 5000)) {
        state.SkipWithError("no frame");
        return;
    }
    stage.sync.clear();
    stage.render.clear();
    int frames = 0;
    for (auto _ : state) {
        // Levels whose targets are bars 22 and 18 of 36.
        const double value = (n % 2) ? 22.5 / 36 : 18.5 / 36;
        const int before = stage.swapped;
        stage.slot->setProperty("indicator", volumeIndicator(++n, value));
        if (!runUntil([&] { return !stage.model()->isStepping(); })) {
            state.SkipWithError("the bars did not settle");
            break;
        }
        idle(20);
        frames += stage.swapped - before;
    }
    auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    state.counters["frames_per_step"] = double(frames) / double(std::max<std::int64_t>(1, state.iterations()));
    state.counters["sync_mean_ms"] = mean(stage.sync);
    state.counters["sync_max_ms"] = stage.sync.empty() ? 0.0 : *std::max_element(stage.sync.begin(), stage.sync.end());
    state.counters["render_mean_ms"] = mean(stage.render);
    state.counters["render_max_ms"] =
        stage.render.empty() ? 0.0 : *std::max_element(stage.render.begin(), stage.render.end());
}
BENCHMARK(BM_SteppingFrames)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // One thread for every frame's steps, so the timings of a frame never interleave.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "bench_hud.moc"

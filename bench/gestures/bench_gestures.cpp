// What a two-finger scrub costs the GUI thread: each wheel event through the phase
// synthesizer, the tracker and the scroll gestures, and each 60 Hz frame that applies
// the queued work to the pointer model and builds the warped glass outline it shows.
// Reported per frame and per event, median and worst over one recorded gesture.
#include "notch/input/scroll_gesture_tracker.h"
#include "notch/input/wheel_phase_synthesizer.h"
#include "ui-kit/frame_pump.h"
#include "notch/interaction/hover_shield.h"
#include "notch/interaction/notch_scroll_gestures.h"
#include "notch/interaction/notch_view_model.h"
#include "notch/outline/outline_shapes.h"
#include "platform/pointer_location.h"
#include "platform/services.h"
#include "settings-model/general_settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

using namespace tarvik;

namespace {

// Virtual time, advanced by the replay.
class ReplayScheduler final : public Scheduler {
public:
    // Moves only through advanceTo, so real delays on the machine don't shift when the gesture's
    // timers fire.
    double now() const override { return now_; }
    QDateTime wallNow() const override { return {}; }
    Handle after(double seconds, QObject* context, std::function<void()> fn) override
    {
        const Handle h = next_++;
        // The key is the due time and then the handle, so steps due at the same moment run in the
        // order they were added. A negative delay counts as zero.
        steps_.emplace(std::pair(now_ + std::max(seconds, 0.0), h), Step{context, context != nullptr, std::move(fn)});
        return h;
    }
    void cancel(Handle handle) override
    {
        std::erase_if(steps_, [handle](const auto& s) { return s.first.second == handle; });
    }
    bool isPending(Handle handle) const override
    {
        return std::any_of(steps_.begin(), steps_.end(), [handle](const auto& s) { return s.first.second == handle; });
    }
    void advanceTo(double t)
    {
        // Looks at the earliest step anew each time, so one added by a running step still runs in
        // this call if it is due by t.
        while (!steps_.empty() && steps_.begin()->first.first <= t) {
            // Taken out of the map before it runs, so the callback may add or cancel steps without
            // touching the entry in use.
            auto node = steps_.extract(steps_.begin());
            // Sets the clock to the step's own due time, so a delay it asks for counts from there
            // and not from t.
            now_ = std::max(now_, node.key().first);
            if (!node.mapped().hadContext || node.mapped().context)
                node.mapped().fn();
        }
        now_ = std::max(now_, t);
    }

private:
    struct Step {
        QPointer<QObject> context;
        // Tells a step that never had a context, which runs regardless, from one whose context has
        // been destroyed, which is dropped.
        bool hadContext;
        std::function<void()> fn;
    };
    double now_ = 0.0;
    Handle next_ = 1;
    std::map<std::pair<double, Handle>, Step> steps_;
};

class FixedPointer final : public PointerLocation {
public:
    // Outside the 640 x 200 glass area, so the pointer doesn't rest on the notch during the
    // replay.
    QPointF location() const override { return {-500, 500}; }
};

struct ManualPump final : FramePump {
    // Registers itself in the caller's pointer, through which the replay steps whichever pump is
    // current.
    ManualPump(FramePump*& live, Tick tick) : FramePump(std::move(tick)), live_(live) { live_ = this; }
    ~ManualPump() override { invalidate(); }
    void invalidate() override
    {
        // Clears the pointer only if it still names this pump; a newer one may have replaced it
        // before this one is destroyed.
        if (live_ == this)
            live_ = nullptr;
    }
    FramePump*& live_;
};

struct Event {
    double t;
    QPoint angle;
};

// A trackpad at 125 Hz pulling the closed notch open with a little sideways drift, a
// stretch past open, a short way back, and the release.
std::vector<Event> recordedScrub()
{
    std::vector<Event> events;
    // Runs on across the calls of `add`. The 120 events, 8 ms apart, end at 0.952 s.
    double t = 0.0;
    auto add = [&](int count, QPoint angle) {
        for (int i = 0; i < count; ++i, t += 0.008)
            events.push_back({t, angle});
    };
    add(10, {-4, -8});
    add(60, {-8, -24});
    add(20, {0, -32});
    add(20, {6, 16});
    add(10, {2, -8});
    return events;
}

struct Samples {
    std::vector<double> frames; // microseconds, frames that applied gesture input
    std::vector<double> models; // the model's part of those frames
    std::vector<double> worstFrames; // the worst such frame of each replay
    std::vector<double> events;
};

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: index 2 of four.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double>& v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// `run` shifts the notch by a hair so that each replay misses the process-wide outline
// memo as a first pass does.
void replay(Samples& samples, int run)
{
    using Clock = std::chrono::steady_clock;
    const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };

    ReplayScheduler scheduler;
    Services services;
    services.scheduler = &scheduler;
    // Installed before the model and gestures are built, so code that asks for the services gets
    // the virtual clock.
    Services::install(services);
    FixedPointer pointer;
    HoverShield shield(scheduler, pointer, nullptr);
    NotchViewModel::Collaborators c;
    c.scheduler = &scheduler;
    c.pointer = &pointer;
    c.hoverShield = &shield;
    c.hapticFeedback = [] {};
    NotchViewModel model(c);
    FramePump* live = nullptr;
    // Replaces real frame callbacks with a pump that moves only when `frame` below steps it.
    model.gestures().setPumpFactory([&live](FramePump::Tick tick) { return std::make_unique<ManualPump>(live, tick); });

    NotchScrollGestures::Panel panel;
    NotchScrollGestures::Mode mode = NotchScrollGestures::Mode::closed;
    // Both callbacks share the local `mode`: openNotch writes it, and the controller and the
    // outline's pose read it afterwards.
    panel.mode = [&] { return mode; };
    panel.generalSettings = [] { return GeneralSettings{}; };
    panel.gestureControlSettings = [] { return GestureControlSettings{}; };
    panel.openNotch = [&](NotchScrollGestures::Mode m) { mode = m; };
    NotchScrollGestures controller(model, panel);

    ScrollGestureTracker tracker;
    tracker.onDragChanged = [&](QSizeF t, QPointF d, QSizeF v, std::function<void()>) {
        controller.handleDragChanged(t, d, v);
    };
    tracker.onDragEnded = [&](QSizeF t, QPointF d, QSizeF v) { controller.handleDragEnded(t, d, v); };
    WheelPhaseSynthesizer synthesizer(scheduler, [&](const ScrollSample& s) { tracker.handleScroll(s); });

    // The third replay, run 2, has a width of 185.000002: a new key for the memo, yet practically
    // the same outline.
    const QSizeF notch(185.0 + run * 1e-6, 32.0);
    const QRectF glass(0, 0, 640, 200);
    double replayWorst = 0.0;
    const auto frame = [&] {
        // Asked before the step, which works through the queue; asked afterwards, a frame that
        // applied input could look idle.
        const bool input = model.gestures().hasQueuedWork();
        const auto start = Clock::now();
        if (live)
            live->step();
        const auto stepped = Clock::now();
        // What the outline draws this frame.
        const double pose = model.scrubExpansion().value_or(mode == NotchScrollGestures::Mode::closed ? 0.0 : 1.0);
        const OutlinePath outline =
            GlassBubbleFootprintShape{GlassMorph::fromPose(pose), notch, false, model.scrubWarp()}.outline(glass);
        benchmark::DoNotOptimize(outline);
        const double spent = micros(Clock::now() - start);
        // Idle frames are timed but left out, as they would pull the median down.
        if (input) {
            samples.frames.push_back(spent);
            samples.models.push_back(micros(stepped - start));
            replayWorst = std::max(replayWorst, spent);
        }
    };

    const std::vector<Event> events = recordedScrub();
    // Kept between the calls of runUntil, so the 60 Hz grid doesn't restart with each event. The
    // event at 0.024 s, for instance, comes after the frame at 0.0167 s.
    double nextFrame = 0.0;
    const auto runUntil = [&](double t) {
        for (; nextFrame <= t; nextFrame += 1.0 / 60.0) {
            scheduler.advanceTo(nextFrame);
            frame();
        }
        scheduler.advanceTo(t);
    };
    for (const Event& e : events) {
        // Frames and timers due by the event's time come first, so the event meets the state it
        // would have found live.
        runUntil(e.t);
        ScrollSample s;
        s.angleDelta = e.angle;
        s.delta = scrollDeltaInPoints(e.angle, {}, false);
        s.timestamp = e.t;
        s.fromTouchPad = true;
        // Times only the feed, along with whatever the synthesizer passes on to the tracker and
        // controller within that call.
        const auto start = Clock::now();
        synthesizer.feed(s);
        samples.events.push_back(micros(Clock::now() - start));
    }
    // No more input follows. The extra 1.5 s lets pending timers fire and the motion go on, with
    // frames still being drawn.
    runUntil(events.back().t + 1.5);
    samples.worstFrames.push_back(replayWorst);
    // The installed services point to the local scheduler, which is about to be destroyed.
    Services::install(Services{});
}

void BM_ScrubGesture(benchmark::State& state)
{
    Samples samples;
    int run = 0;
    // The library's own time therefore covers a whole replay with its setup; the counters hold the
    // figures per frame and per event.
    for (auto _ : state)
        replay(samples, run++);
    state.counters["frame_median_us"] = median(samples.frames);
    state.counters["frame_worst_us"] = median(samples.worstFrames); // a typical gesture's worst frame
    state.counters["frame_worst_ever_us"] = worst(samples.frames);
    state.counters["model_median_us"] = median(samples.models);
    state.counters["model_worst_us"] = worst(samples.models);
    state.counters["event_median_us"] = median(samples.events);
    state.counters["event_worst_us"] = worst(samples.events);
    state.counters["input_frames_per_gesture"] = double(samples.frames.size()) / double(state.iterations());
}
BENCHMARK(BM_ScrubGesture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

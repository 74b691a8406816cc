#pragma once

// Two-finger gestures replayed on virtual time: wheel events go through the phase
// synthesizer and the scroll tracker into the scroll gestures, and the panel's frames
// come at 60 Hz in between, as they would on screen.
#include "../input/recorded_gestures.h"
#include "notch_fixture.h"

#include "notch/input/scroll_gesture_tracker.h"
#include "notch/input/wheel_phase_synthesizer.h"
#include "ui-kit/frame_pump.h"
#include "notch/interaction/intro_pager.h"
#include "notch/interaction/notch_scroll_gestures.h"

#include <QStringList>

namespace tarvik::testing {

// The panel's frames, ticked by hand.
struct Frames {
    int made = 0;            // pumps made
    FramePump* live = nullptr;
    void tick()
    {
        if (live)
            live->step();
    }
};

class FakeFramePump final : public FramePump {
public:
    FakeFramePump(Frames& frames, Tick tick) : FramePump(std::move(tick)), frames_(frames)
    {
        frames_.live = this;
        ++frames_.made;
    }
    ~FakeFramePump() override { invalidate(); }
    void invalidate() override
    {
        if (frames_.live == this)
            frames_.live = nullptr;
    }

private:
    Frames& frames_;
};

inline void giveFrames(NotchViewModel& model, Frames& frames)
{
    model.gestures().setPumpFactory(
        [&frames](FramePump::Tick tick) { return std::make_unique<FakeFramePump>(frames, tick); });
}

using Mode = NotchScrollGestures::Mode;

// The display and panel the controller reads, and what it asked of them.
struct GesturePanel {
    Mode mode = Mode::closed;
    bool hidden = false;
    bool editing = false;
    bool indicator = false;
    bool peeks = false;
    bool activity = false;
    bool media = false;
    GeneralSettings general;
    GestureControlSettings gestures;
    QStringList log;
    // Where the introduction's swipes end, as the program's panel has it; none: nowhere.
    IntroPager* pager = nullptr;

    static QString name(Mode m)
    {
        switch (m) {
        case Mode::closed: return QStringLiteral("closed");
        case Mode::nook: return QStringLiteral("nook");
        case Mode::tray: return QStringLiteral("tray");
        case Mode::dragging: return QStringLiteral("dragging");
        }
        return {};
    }

    NotchScrollGestures::Panel hooks()
    {
        NotchScrollGestures::Panel p;
        p.mode = [this] { return mode; };
        p.hidden = [this] { return hidden; };
        p.isEditing = [this] { return editing; };
        p.indicatorShown = [this] { return indicator; };
        p.quickPeeksShown = [this] { return peeks; };
        p.liveActivityShown = [this] { return activity || media; };
        p.mediaActivityShown = [this] { return media; };
        p.generalSettings = [this] { return general; };
        p.gestureControlSettings = [this] { return gestures; };
        p.openNotch = [this](Mode m) {
            log << "open " + name(m);
            hidden = false;
            mode = m;
        };
        p.closeNotch = [this](bool haptic, bool endHover) {
            log << QStringLiteral("close %1 %2").arg(haptic).arg(endHover);
            mode = Mode::closed;
        };
        p.hideNotch = [this] {
            log << "hide";
            hidden = true;
        };
        p.swapTab = [this](Mode to, Spring) {
            log << "swap " + name(to);
            mode = to;
        };
        p.beginTabSwap = [this](double d) { log << QStringLiteral("begin swap %1").arg(d); };
        p.clearTabSwapDirectionAfterSettle = [this] { log << "settle swap"; };
        p.resetTabSwapDirection = [this] { log << "reset swap"; };
        p.beginWidgetEditing = [this](Spring) {
            log << "edit";
            editing = true;
        };
        p.skipTrack = [this](bool next) { log << (next ? "skip next" : "skip previous"); };
        p.endIntroSwipe = [this](Spring spring, double velocity) {
            log << "end intro swipe";
            if (pager)
                pager->endSwipe(Motion::of(spring), velocity);
        };
        return p;
    }
};

// A panel's pointer model with its scroll gestures, fed as the input item feeds it.
struct GestureRig : NotchFixture {
    static constexpr double kFrame = 1.0 / 60.0;

    GestureRig()
        : controller(*model, panel.hooks()),
          synthesizer(services.scheduler, [this](const ScrollSample& s) { tracker.handleScroll(s); })
    {
        giveFrames(*model, frames);
        tracker.onDragChanged = [this](QSizeF t, QPointF d, QSizeF v, std::function<void()>) {
            controller.handleDragChanged(t, d, v);
        };
        tracker.onDragEnded = [this](QSizeF t, QPointF d, QSizeF v) {
            ++ends;
            controller.handleDragEnded(t, d, v);
        };
    }

    // Runs the clock to `t`, ticking every frame due on the way.
    void runUntil(double t)
    {
        while (nextFrame <= t) {
            advance(nextFrame - services.scheduler.now());
            frames.tick();
            nextFrame += kFrame;
        }
        advance(t - services.scheduler.now());
    }

    // Plays the events at their times (from now on), then lets the gesture end and a few
    // frames pass: the notch is left as the release made it, before it settles.
    void play(const Recording& recording)
    {
        const double start = services.scheduler.now();
        nextFrame = std::max(nextFrame, start);
        for (const RawWheel& w : recording) {
            runUntil(start + w.ms / 1000.0);
            synthesizer.feed(sampleOf(w));
        }
        runUntil(services.scheduler.now() + WheelPhaseSynthesizer::kIdleGap + 4 * kFrame);
    }

    void settle() { runUntil(services.scheduler.now() + NotchGestureState::scrubSettleDelay() + 0.1); }

    GesturePanel panel;
    Frames frames;
    NotchScrollGestures controller;
    ScrollGestureTracker tracker;
    WheelPhaseSynthesizer synthesizer;
    double nextFrame = 0.0;
    int ends = 0;
};

// Touchpad events `intervalMs` apart moving the fingers by (dx, dy) points each (down and
// right positive), on X11 without natural scrolling.
inline Recording fingers(int count, double dx, double dy, int intervalMs = 16, int startMs = 0)
{
    return burst(startMs, count, intervalMs, QPoint(int(-dx * 8.0), int(-dy * 8.0)));
}

} // namespace tarvik::testing

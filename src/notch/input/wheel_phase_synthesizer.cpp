#include "notch/input/wheel_phase_synthesizer.h"

namespace tarvik {

namespace {

bool isDetentTick(const ScrollSample& s)
{
    return !s.fromTouchPad && s.pixelDelta.isNull()
        && s.angleDelta.x() % WheelPhaseSynthesizer::kDetentAngle == 0
        && s.angleDelta.y() % WheelPhaseSynthesizer::kDetentAngle == 0;
}

ScrollSample withoutMovement(ScrollSample s, ScrollPhase phase)
{
    s.phase = phase;
    s.synthesized = true;
    s.delta = {};
    s.angleDelta = {};
    s.pixelDelta = {};
    return s;
}

} // namespace

WheelPhaseSynthesizer::WheelPhaseSynthesizer(Scheduler& scheduler, Sink sink)
    : sink_(std::move(sink)), endTimer_(&scheduler)
{
}

void WheelPhaseSynthesizer::feed(const ScrollSample& input)
{
    if (input.hasPhase() || input.isMomentum()) {
        ScrollSample s = input;
        // The platform's momentum ends with a plain end phase.
        if (s.phase == ScrollPhase::ended && platformMomentum_) {
            s.phase = ScrollPhase::none;
            s.momentumPhase = ScrollPhase::ended;
        }
        platformMomentum_ = s.momentumPhase == ScrollPhase::changed;
        sink_(s);
        return;
    }

    // The end step can run late on a busy loop; the events' own clock tells the gap.
    if (active_ && input.timestamp - last_.timestamp >= kIdleGap)
        endGesture();

    if (!active_) {
        if (input.delta.isNull())
            return;
        if (isDetentTick(input)) {
            sink_(input);
            return;
        }
        active_ = true;
        sink_(withoutMovement(input, ScrollPhase::began));
    }
    ScrollSample changed = input;
    changed.phase = ScrollPhase::changed;
    changed.synthesized = true;
    last_ = changed;
    // Armed before the hand-off: whatever the receivers do, the gesture gets its end.
    endTimer_.schedule(kIdleGap, nullptr, [this] { endGesture(); });
    sink_(changed);
}

void WheelPhaseSynthesizer::end()
{
    endGesture();
}

void WheelPhaseSynthesizer::endGesture()
{
    endTimer_.cancel();
    if (!active_)
        return;
    active_ = false;
    ScrollSample ended = withoutMovement(last_, ScrollPhase::ended);
    ended.timestamp = last_.timestamp + kIdleGap;
    sink_(ended);
}

} // namespace tarvik

/*
 * Turns the window's mouse events, two-finger contact frames and trackpad pressure into calls on
 * the director port. A press lives in press_ from mouse-down to mouse-up, and a finger gesture
 * from its first two-finger frame until resetFingers(). The two meet in handleTrackpadPressure(),
 * where a drag or a running gesture holds off the lean.
 */
#include "onboarding/mascot/stage_input.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

int ClickCounter::press(QPointF at, double now)
{
    // Distance and time run from the previous press, not the first: with a 0.4 s interval, presses
    // on one spot at 1.0, 1.3 and 1.6 s count 1, 2, 3. A clock that steps back starts a new run.
    const QPointF d = at - lastPoint_;
    const bool continues = count_ > 0 && now - lastAt_ >= 0 && now - lastAt_ <= interval_
        && std::hypot(d.x(), d.y()) <= distance_;
    count_ = continues ? count_ + 1 : 1;
    lastAt_ = now;
    lastPoint_ = at;
    return count_;
}

SmileVec2 StageInput::facePoint(QPointF q, const StageFrame& f)
{
    // The offset is y up and the points y down, hence the opposite signs. With C = 2, a point 10
    // right of the centre and offset (4, 3), the result is (190, 181).
    return {174.0 + f.C * (q.x() - f.centre.x()) - f.offset.x, 178.0 + f.C * (q.y() - f.centre.y()) + f.offset.y};
}

bool StageInput::handle(const StageEvent& e, const StageFrame& frame)
{
    if (!e.sameWindow) return false;
    if (!e.stageShown) {
        // A hidden stage takes nothing, but a press it still holds ends here.
        if (e.type == StageEvent::Type::mouseUp && press_ != Press::none) {
            press_ = Press::none;
            port_.cancelPress();
        }
        return false;
    }
    if (!std::isfinite(e.point.x()) || !std::isfinite(e.point.y())) return false;
    switch (e.type) {
    case StageEvent::Type::mouseDown: {
        const std::optional<SmileFace::Zone> z = SmileFace::zone(facePoint(e.point, frame));
        if (!z) {
            // press_ stays as it was, so with no press held, the drag and mouse-up that follow are
            // refused too.
            port_.startle();
            return false;
        }
        press_ = Press::down;
        pressZone_ = *z;
        pressPoint_ = e.point;
        port_.poke(*z);
        return true;
    }
    case StageEvent::Type::dragged: {
        if (press_ == Press::none) return false;
        const QPointF d = e.point - pressPoint_;
        if (press_ == Press::down) {
            // Measured from the press point, so the first drag carries the whole distance: 6
            // points at C = 2 gives 12 units.
            if (std::hypot(d.x(), d.y()) <= 5.0) return true;
            // After a refused grab the press stays down: later drag events ask again, and a
            // mouse-up still counts as a click.
            if (!port_.grab()) return true;
            press_ = Press::dragging;
        }
        port_.drag({frame.C * d.x(), -frame.C * d.y()});
        return true;
    }
    case StageEvent::Type::mouseUp:
        if (press_ == Press::none) return false;
        if (press_ == Press::dragging) port_.letGo();
        else port_.release(pressZone_, std::max(1, e.clicks));
        press_ = Press::none;
        return true;
    case StageEvent::Type::pressure:
        if (press_ != Press::down) return false;
        // A pressure that is not a number reads as none.
        port_.pressureChanged(std::clamp(e.stage, 0, 2),
                              std::isfinite(e.pressure) ? std::clamp(e.pressure, 0.0, 1.0) : 0.0);
        return true;
    case StageEvent::Type::other:
        return false;
    }
    return false;
}

void StageInput::resetFingers()
{
    // endFingers() goes out only after an accepted beginFingers().
    if (fingersOn_) port_.endFingers();
    fingersOn_ = false;
    fingersRefused_ = false;
    fingerStart_.reset();
}

void StageInput::abandon()
{
    if (press_ != Press::none) port_.cancelPress();
    press_ = Press::none;
    resetFingers();
}

void StageInput::handleFingers(std::span<const SmileVec2> fingers, bool stageShown, SmileVec2 pointer)
{
    if (!stageShown || fingers.size() != 2 || !fingers[0].isFinite() || !fingers[1].isFinite()) {
        resetFingers();
        return;
    }
    const SmileVec2 v = fingers[1] - fingers[0];
    const double distance = v.length();
    const double angle = std::atan2(v.y, v.x);
    // Also keeps the starting length above 0.02, so the ratio below has a sound divisor.
    if (!(distance > 0.02)) return;
    if (!fingerStart_) {
        fingerStart_ = FingerStart{distance, angle};
        turned_ = 0;
        lastAngle_ = angle;
        return;
    }
    const double ratio = distance / fingerStart_->length;
    // Folding by half a turn makes swapped fingers count as no rotation. A jump above 0.6 rad adds
    // nothing, but lastAngle_ still follows it.
    double step = std::remainder(angle - lastAngle_, M_PI);
    if (std::abs(step) > 0.6) step = 0;
    turned_ += step;
    lastAngle_ = angle;

    if (!fingersOn_) {
        if (fingersRefused_) return;
        if (std::abs(ratio - 1) <= 0.08 && std::abs(turned_) <= 0.12) return;
        const std::optional<SmileFace::Zone> z = pointer.isFinite() ? SmileFace::zone(pointer) : std::nullopt;
        if (!z && !((pointer - SmileVec2{174, 178}).length() < 260)) {
            // The refusal lasts until resetFingers(), so one contact asks once.
            fingersRefused_ = true;
            return;
        }
        if (!port_.beginFingers(z)) {
            fingersRefused_ = true;
            return;
        }
        fingersOn_ = true;
    }
    // Damped in the logarithm, so pinching in mirrors spreading: ratio 2 gives about 1.41, ratio
    // 0.5 about 0.71.
    const double L = std::log(ratio);
    const double sL = L < 0 ? -1.0 : 1.0;
    port_.pinchChanged(std::exp(sL * (0.3 * std::abs(L) + 0.21 * (1 - std::exp(-std::abs(L) / 0.7)))));
    const double T = turned_;
    const double sT = T < 0 ? -1.0 : 1.0;
    port_.twistChanged(sT * (0.3 * std::abs(T) + 0.44999999999999996 * (1 - std::exp(-std::abs(T) / 1.5))));
}

void StageInput::handleTrackpadPressure(double pressure, double now, bool stageShown, SmileVec2 pointer)
{
    pressure = std::isfinite(pressure) ? std::clamp(pressure, 0.0, 2000.0) : 0.0;
    if (pressure > 0 && now - movedAt_ > 0.15 && press_ != Press::dragging && !fingersOn_ && stageShown) {
        const std::optional<SmileFace::Zone> z = pointer.isFinite() ? SmileFace::zone(pointer) : std::nullopt;
        // Pressure 50 is neutral: 140 leans by 1, and 5 by -0.5.
        port_.lean(z, (pressure - 50) / 90);
        return;
    }
    port_.relaxLean();
}

} // namespace tarvik

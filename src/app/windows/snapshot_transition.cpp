/*
 * Computes how a window's picture moves, as a pure function of time: a transition is a start frame
 * plus a list of springs, and `at(t)` works out each property afresh without keeping state between
 * frames. The rules below choose those springs for opening and closing from the window's place on
 * its screen. The order of the list matters, since a later spring of the same property overrides
 * an earlier one once its delay has passed.
 */
#include "snapshot_transition.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

QPointF SnapshotFrame::topLeft() const
{
    return {(*this)[SnapshotProperty::x] - anchor.x() * size.width(),
            (*this)[SnapshotProperty::y] - anchor.y() * size.height()};
}

SnapshotTransition::SnapshotTransition(SnapshotFrame start, std::vector<SnapshotSpring> springs)
    : start_(start), springs_(std::move(springs))
{
    for (const SnapshotSpring& s : springs_)
        duration_ = std::max(duration_, s.delay + s.spring.settlingDuration());
}

// Walks the first `before` springs of the list; the last one of this property that has begun
// decides the value, and with none begun the start frame's value stands.
double SnapshotTransition::valueAt(SnapshotProperty p, double t, std::size_t before) const
{
    double value = start_[p];
    for (std::size_t i = 0; i < before; ++i) {
        const SnapshotSpring& s = springs_[i];
        if (s.property != p || t < s.delay)
            continue;
        // A spring without a start value takes over from where the earlier ones are at its delay.
        // Passing `i` leaves out this spring and those after it, so the recursion ends.
        const double from = s.from ? *s.from : valueAt(p, s.delay, i);
        const double local = t - s.delay;
        // Past the settling time the progress is exactly 1, so the property lands on its target
        // with no remainder.
        const double progress = local >= s.spring.settlingDuration() ? 1.0 : s.spring.value(local);
        value = from + (s.to - from) * progress;
    }
    return value;
}

SnapshotFrame SnapshotTransition::at(double t) const
{
    SnapshotFrame frame = start_;
    for (std::size_t p = 0; p < std::size_t(SnapshotProperty::count); ++p)
        frame.values[p] = valueAt(SnapshotProperty(p), t, springs_.size());
    return frame;
}

namespace animated_window_rules {

Spring physicalSpring(double mass, double stiffness, double damping)
{
    // The undamped period and the damping ratio: mass 1, stiffness 60 and damping 15 give about
    // 0.81 and 0.97.
    return {2.0 * kPi * std::sqrt(mass / stiffness), damping / (2.0 * std::sqrt(stiffness * mass))};
}

Spring defaultSnapshotSpring()
{
    return physicalSpring(1, 60, 15);
}

QRectF centredFrame(const QRectF& visibleFrame, const QSizeF& size)
{
    return {visibleFrame.x() + (visibleFrame.width() - size.width()) * 0.5,
            visibleFrame.y() + (visibleFrame.height() - size.height()) * 0.5, size.width(), size.height()};
}

double anchorShift(double originX, const QRectF& visibleFrame, double width)
{
    const double mid = visibleFrame.center().x();
    const double room = visibleFrame.width() * 0.5 - width * 0.5;
    if (!(room > 0) || !std::isfinite(originX))
        return 0.0;
    // For a frame 1920 wide from 0 and a window 600 wide, the middle is 960 and the room 660; an
    // origin at 1290 gives 330 * 0.5 / 660 = 0.25. The limit of 0.5 is reached at an origin 660
    // from the middle.
    const double s = std::min(std::abs(originX - mid) * 0.5 / room, 0.5);
    return mid < originX ? s : -s;
}

double closeOffset(const QRectF& screenFrame, const QRectF& windowFrame)
{
    return screenFrame.width() * 0.5 - (windowFrame.center().x() - screenFrame.x());
}

double closeTilt(double offset, double halfScreenWidth)
{
    if (!(halfScreenWidth > 0) || !std::isfinite(offset))
        return 0.0;
    // With half a screen of 960, an offset of 480 tilts by 12.5 degrees and 960 by the full 25.
    // Beyond that the tilt shrinks again: 1920 gives 18.75, and from five half-widths on it is 0.
    const double t = std::abs(offset) / halfScreenWidth;
    const double tilt = std::abs(offset) <= halfScreenWidth ? std::clamp(25.0 * t, 0.0, 25.0)
                                                             : 25.0 * std::max(0.0, 1.0 - 0.25 * (t - 1.0));
    // Leaning into the flight toward the centre.
    return offset > 0 ? tilt : -tilt;
}

SnapshotTransition openTransition(const QRectF& frame, const QPointF& origin, double shift)
{
    using P = SnapshotProperty;
    SnapshotFrame start;
    start.size = frame.size();
    start.anchor = {0.5 + shift, 0.0};
    // The anchor's x is already its final one and has no spring, so the picture grows around that
    // point without drifting sideways.
    const double x = frame.x() + start.anchor.x() * frame.width();
    const double startY = origin.y() - 32.0;
    start[P::x] = x;
    start[P::y] = startY;
    start[P::opacity] = 0;
    start[P::blur] = 120;
    const Spring normal = defaultSnapshotSpring();
    const Spring light = physicalSpring(0.25, 60, 15);
    std::vector<SnapshotSpring> springs{
        {P::blur, 120.0, 0.0, normal},
        {P::y, startY, frame.y(), normal},
        {P::scaleX, 0.01, 0.35, light},
        {P::scaleX, std::nullopt, 1.0, light, light.settlingDuration() / 5.0},
        {P::scaleY, 0.2, 1.0, normal},
        {P::rotation, -5.0, 0.0, normal},
        {P::opacity, 0.0, 1.0, physicalSpring(0.25, 80, 20)},
    };
    return {start, std::move(springs)};
}

SnapshotTransition closeTransition(const QRectF& frame, double offset, double tilt)
{
    using P = SnapshotProperty;
    SnapshotFrame start;
    start.size = frame.size();
    start.anchor = {0.65, 0.0};
    const double x = frame.x() + 0.65 * frame.width();
    const double y = frame.y();
    start[P::x] = x;
    start[P::y] = y;
    const Spring normal = defaultSnapshotSpring();
    const Spring light = physicalSpring(0.25, 60, 15);
    // Adding `offset` to the anchor's x brings the window's centre to the screen's centre. Opacity
    // has no spring and keeps the frame's default of 1; the picture vanishes by shrinking to 0.01
    // both ways.
    std::vector<SnapshotSpring> springs{
        {P::y, std::nullopt, y - 350.0, normal},
        {P::x, std::nullopt, x + offset, normal},
        {P::blur, 0.0, 120.0, normal},
        {P::scaleY, 1.0, 0.65, light},
        {P::scaleY, std::nullopt, 0.01, light, light.settlingDuration() / 5.0},
        {P::scaleX, 1.0, 0.01, normal},
        {P::rotation, 0.0, tilt, normal},
    };
    return {start, std::move(springs)};
}

} // namespace animated_window_rules

} // namespace tarvik

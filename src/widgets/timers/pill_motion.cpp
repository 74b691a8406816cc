#include "widgets/timers/pill_motion.h"

#include "widgets/timers/wheel_scroll.h"

#include <cmath>

namespace tarvik {

void PillMotion::setAreaWidth(double w)
{
    // A NaN or tiny width would put the columns nowhere: below 10 pt there are none.
    w = std::isfinite(w) ? std::max(w, 10.0) : 10.0;
    if (w == width_)
        return;
    width_ = w;
    Q_EMIT geometryChanged();
    if (!hovering_)
        pillX_.reset();
    Q_EMIT pillXChanged();
}

void PillMotion::setAreaHeight(double h)
{
    h = std::isfinite(h) ? std::max(h, 0.0) : 0.0;
    if (h == height_)
        return;
    height_ = h;
    Q_EMIT geometryChanged();
}

void PillMotion::setFocusedWheel(int i)
{
    i = std::clamp(i, 0, 2);
    if (i == focused_)
        return;
    focused_ = i;
    Q_EMIT focusedWheelChanged();
    if (!hovering_)
        setPillX(std::nullopt);
}

bool PillMotion::isInWheelBand(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    return x >= 0 && x <= 3 * columnWidth() + 10 && std::abs(y - height_ / 2) <= kBand / 2;
}

void PillMotion::hover(double x, double y)
{
    const bool inside = isInWheelBand(x, y);
    if (inside != hovering_) {
        if (!inside)
            settle();
        setHovering(inside);
    }
    if (inside)
        followPointer(x);
}

void PillMotion::endHover()
{
    if (!hovering_)
        return;
    settle();
    setHovering(false);
}

double PillMotion::leanedX(double x) const
{
    const double c = columnWidth();
    const double p = pitch();
    const double t = x - centre(focused_);
    const double e = std::max(std::abs(t) - kSnap, 0.0);
    const double s = std::max(p - 2 * kSnap, 1.0);
    const double limit = 0.5 * 0.3 * std::max(s - 5.0 * (1.0 - std::exp(-s / 5.0)), 1.0);
    const double u = e - 5.0 * (1.0 - std::exp(-e / 5.0));
    const double lean = std::copysign(limit * std::tanh(0.3 * u / limit), t);
    return std::clamp(centre(focused_) + lean, c / 2.0, 2 * p + c / 2.0);
}

void PillMotion::followPointer(double x)
{
    const double c = columnWidth();
    const double p = pitch();
    const int k = std::clamp(int(std::trunc((x - c / 2.0 + p / 2.0) / p)), 0, 2);
    if (std::abs(x - centre(k)) <= kSnap) {
        if (k != focused_) {
            const int kick = k > focused_ ? 14 : -14;
            TimerHaptics::shared().focusChange();
            setPillX(pillX()); // stays put: the pointer, not the focus, places it now
            focused_ = k;
            Q_EMIT focusedWheelChanged();
            Q_EMIT focusChangedByPointer(k, kick);
        }
        setPillX(centre(k));
        return;
    }
    setPillX(leanedX(x));
}

void PillMotion::settle()
{
    setPillX(std::nullopt);
}

void PillMotion::setPillX(std::optional<double> x)
{
    const double before = pillX();
    pillX_ = x;
    if (pillX() != before)
        Q_EMIT pillXChanged();
}

void PillMotion::setHovering(bool on)
{
    if (on == hovering_)
        return;
    hovering_ = on;
    Q_EMIT hoveringChanged();
}

} // namespace tarvik

#include "indicator_presses.h"

#include "hud/indicator_input.h"
#include "ui-kit/motion/spring.h"

#include <cmath>

namespace tarvik::hud {

namespace {

const Spring kValueSpring{0.5, 1.0};

qreal valueProgress(qreal p)
{
    // The settled spring is within a hair of its target; land on it.
    if (p >= 1)
        return 1;
    return kValueSpring.value(p * kValueSpring.settlingDuration());
}

} // namespace

IndicatorPresses::IndicatorPresses(Scheduler& scheduler, double quietDelay, QObject* context,
                                   std::function<void()> onQuiet)
    : quietDelay_(quietDelay), context_(context), onQuiet_(std::move(onQuiet)), quiet_(&scheduler)
{
}

IndicatorPresses::Press IndicatorPresses::take(const QVariant& indicator)
{
    const IndicatorInput in = IndicatorInput::from(indicator);
    return take(in.id, in.value);
}

IndicatorPresses::Press IndicatorPresses::take(const QString& id, double value)
{
    // Levels compare by their decimal text, so a re-read of the same level is no change.
    const bool newId = id != id_;
    const bool sameText = QString::number(value) == QString::number(value_);
    if (!newId && sameText)
        return {};
    Press press{true, id_.isEmpty(), false};
    id_ = id;
    value_ = value;
    if (press.first || !newId)
        return press;
    press.overflowing = sameText;
    quiet_.schedule(quietDelay_, context_, onQuiet_);
    return press;
}

QEasingCurve valueEasing()
{
    QEasingCurve curve;
    curve.setCustomType(&valueProgress);
    return curve;
}

int valueDuration()
{
    return int(std::lround(kValueSpring.settlingDuration() * 1000.0));
}

} // namespace tarvik::hud

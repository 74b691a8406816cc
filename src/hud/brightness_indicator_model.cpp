/*
 * Keeps two pairs of numbers: the level and overflow count, driven by presses, and the shown pair,
 * written through its setters. Both ways of reporting a press go through presses_ and end in
 * apply, which counts the overflowing ones; the callback given to presses_ returns the count to 0.
 * A change of the shown pair rebuilds the look and both glows before lookChanged goes out, so a
 * listener never reads a mix of old and new.
 */
#include "brightness_indicator_model.h"

#include "hud/indicator_scheduler.h"
#include "ui-kit/motion/spring.h"

#include <cmath>

namespace tarvik {

namespace {

const Spring kSunSpring{0.5, 0.7};

qreal sunProgress(qreal p)
{
    if (p >= 1)
        return 1; // settled: exactly in place
    // Stretches the spring's settling time over progress 0 to 1, so the motion has its true speed
    // only in an animation that lasts sunDuration.
    return kSunSpring.value(p * kSunSpring.settlingDuration());
}

} // namespace

BrightnessIndicatorModel::BrightnessIndicatorModel(QObject* parent) : BrightnessIndicatorModel(indicatorScheduler(), parent) {}

BrightnessIndicatorModel::BrightnessIndicatorModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      scheduler_(scheduler),
      look_(hud::brightnessLook(0.0, 0.0)),
      sunGlow_(hud::foldGlow(hud::sunShadows(look_))),
      cometGlow_(hud::foldGlow(hud::cometShadows(look_))),
      presses_(scheduler, kOverflowReset, this, [this] {
          if (overflow_ == 0.0)
              return;
          overflow_ = 0.0;
          Q_EMIT overflowAmountChanged();
      })
{
    // The sun enters once, shortly after the indicator appears.
    scheduler_.after(kSunDelay, this, [this] {
        sunAppeared_ = true;
        Q_EMIT sunAppearedChanged();
    });
}

void BrightnessIndicatorModel::setIndicator(const QVariant& indicator)
{
    // Stored before apply, because the inputChanged it may emit also announces this property.
    indicator_ = indicator;
    apply(presses_.take(indicator));
}

void BrightnessIndicatorModel::show(const QString& id, double value)
{
    apply(presses_.take(id, value));
}

void BrightnessIndicatorModel::apply(const hud::IndicatorPresses::Press& press)
{
    if (!press.changed)
        return;
    Q_EMIT inputChanged();
    // Each overflowing press adds 1 until the maximum; further ones leave the count alone and emit
    // no overflow signal.
    if (press.overflowing && overflow_ < hud::kMaxBrightnessOverflow) {
        overflow_ += 1.0;
        Q_EMIT overflowAmountChanged();
    }
}

void BrightnessIndicatorModel::setShownValue(double value)
{
    if (value == shownValue_)
        return;
    shownValue_ = value;
    relook();
}

void BrightnessIndicatorModel::setShownOverflow(double amount)
{
    if (amount == shownOverflow_)
        return;
    shownOverflow_ = amount;
    relook();
}

void BrightnessIndicatorModel::setRowWidth(double width)
{
    if (width == rowWidth_)
        return;
    rowWidth_ = width;
    // The width enters only labelWidth and cometWidth, which are computed when read, so the look
    // need not be rebuilt.
    Q_EMIT lookChanged();
}

void BrightnessIndicatorModel::relook()
{
    look_ = hud::brightnessLook(shownValue_, shownOverflow_);
    sunGlow_ = hud::foldGlow(hud::sunShadows(look_));
    cometGlow_ = hud::foldGlow(hud::cometShadows(look_));
    Q_EMIT lookChanged();
}

QVector4D BrightnessIndicatorModel::radiiOf(const hud::GlowSlots& s)
{
    return QVector4D(float(s.radii[0]), float(s.radii[1]), float(s.radii[2]), float(s.radii[3]));
}

QVector4D BrightnessIndicatorModel::strengthsOf(const hud::GlowSlots& s)
{
    return QVector4D(float(s.strengths[0]), float(s.strengths[1]), float(s.strengths[2]), float(s.strengths[3]));
}

QString BrightnessIndicatorModel::labelText() const
{
    // Uses the pressed level, not the shown one, so the text changes at once while the sizes are
    // still moving. A level without a percent text gives an empty label.
    return hud::percentText(value()).value_or(QString());
}

double BrightnessIndicatorModel::labelWidth() const
{
    return hud::brightnessLabelWidth(rowWidth_, shownValue_);
}

double BrightnessIndicatorModel::cometWidth() const
{
    // A row 200 wide at a held level of 0.5 gives 100; a width that is not finite gives 0.
    return std::isfinite(rowWidth_) ? std::max(0.0, rowWidth_ * hud::heldLevel(shownValue_)) : 0.0;
}

QEasingCurve BrightnessIndicatorModel::valueEasing() const
{
    return hud::valueEasing();
}

int BrightnessIndicatorModel::valueDuration() const
{
    return hud::valueDuration();
}

QEasingCurve BrightnessIndicatorModel::sunEasing() const
{
    QEasingCurve curve;
    // Takes a plain function pointer, which can carry no state, so sunProgress reads its spring
    // from a constant.
    curve.setCustomType(&sunProgress);
    return curve;
}

int BrightnessIndicatorModel::sunDuration() const
{
    return int(std::lround(kSunSpring.settlingDuration() * 1000.0));
}

} // namespace tarvik

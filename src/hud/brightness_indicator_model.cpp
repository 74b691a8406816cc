#include "brightness_indicator_model.h"

#include "hud/indicator_input.h"
#include "platform/services.h"
#include "ui-kit/motion/spring.h"

#include <cmath>

namespace tarvik {

namespace {

const Spring kValueSpring{0.5, 1.0};
const Spring kSunSpring{0.5, 0.7};

qreal valueProgress(qreal p)
{
    return kValueSpring.value(p * kValueSpring.settlingDuration());
}

qreal sunProgress(qreal p)
{
    return kSunSpring.value(p * kSunSpring.settlingDuration());
}

} // namespace

BrightnessIndicatorModel::BrightnessIndicatorModel(QObject* parent) : BrightnessIndicatorModel(scheduler(), parent) {}

BrightnessIndicatorModel::BrightnessIndicatorModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler), look_(hud::brightnessLook(0.0, 0.0)), overflowReset_(&scheduler)
{
    // The sun enters once, shortly after the indicator appears.
    scheduler_.after(kSunDelay, this, [this] {
        sunAppeared_ = true;
        Q_EMIT sunAppearedChanged();
        Q_EMIT lookChanged();
    });
}

void BrightnessIndicatorModel::setIndicator(const QVariant& indicator)
{
    indicator_ = indicator;
    const hud::IndicatorInput in = hud::IndicatorInput::from(indicator);
    show(in.id, in.value);
}

void BrightnessIndicatorModel::show(const QString& id, double value)
{
    const bool first = id_.isEmpty();
    const bool newId = id != id_;
    const bool sameText = QString::number(value) == QString::number(value_);
    if (!newId && sameText)
        return;
    id_ = id;
    value_ = value;
    Q_EMIT inputChanged();
    if (!first && newId) {
        if (sameText && overflow_ < hud::kMaxBrightnessOverflow)
            overflow_ += 1.0;
        overflowReset_.schedule(kOverflowReset, this, [this] {
            if (overflow_ == 0.0)
                return;
            overflow_ = 0.0;
            relook();
        });
    }
    relook();
}

void BrightnessIndicatorModel::setRowWidth(double width)
{
    if (width == rowWidth_)
        return;
    rowWidth_ = width;
    Q_EMIT lookChanged();
}

void BrightnessIndicatorModel::relook()
{
    look_ = hud::brightnessLook(value_, overflow_);
    Q_EMIT lookChanged();
}

QString BrightnessIndicatorModel::labelText() const
{
    return hud::percentText(value_).value_or(QString());
}

double BrightnessIndicatorModel::labelWidth() const
{
    return hud::brightnessLabelWidth(rowWidth_, value_);
}

double BrightnessIndicatorModel::cometWidth() const
{
    return std::isfinite(rowWidth_) ? std::max(0.0, rowWidth_ * hud::heldLevel(value_)) : 0.0;
}

QEasingCurve BrightnessIndicatorModel::valueEasing() const
{
    QEasingCurve curve;
    curve.setCustomType(&valueProgress);
    return curve;
}

int BrightnessIndicatorModel::valueDuration() const
{
    return int(std::lround(kValueSpring.settlingDuration() * 1000.0));
}

QEasingCurve BrightnessIndicatorModel::sunEasing() const
{
    QEasingCurve curve;
    curve.setCustomType(&sunProgress);
    return curve;
}

int BrightnessIndicatorModel::sunDuration() const
{
    return int(std::lround(kSunSpring.settlingDuration() * 1000.0));
}

} // namespace tarvik

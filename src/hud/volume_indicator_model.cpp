#include "volume_indicator_model.h"

#include "hud/bar_stepper.h"
#include "hud/indicator_input.h"
#include "hud/indicator_rules.h"
#include "platform/services.h"
#include "ui-kit/motion/spring.h"

#include <cmath>

namespace tarvik {

namespace {

const Spring kValueSpring{0.5, 1.0};

qreal valueProgress(qreal p)
{
    return kValueSpring.value(p * kValueSpring.settlingDuration());
}

} // namespace

VolumeIndicatorModel::VolumeIndicatorModel(QObject* parent) : VolumeIndicatorModel(scheduler(), parent) {}

VolumeIndicatorModel::VolumeIndicatorModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler), overflowReset_(&scheduler)
{
}

VolumeIndicatorModel::~VolumeIndicatorModel() = default;

void VolumeIndicatorModel::setIndicator(const QVariant& indicator)
{
    indicator_ = indicator;
    const hud::IndicatorInput in = hud::IndicatorInput::from(indicator);
    show(in.id, in.value);
}

void VolumeIndicatorModel::show(const QString& id, double value)
{
    const bool first = id_.isEmpty();
    const bool newId = id != id_;
    const bool sameText = QString::number(value) == QString::number(value_);
    if (!newId && sameText)
        return;
    id_ = id;
    value_ = value;
    Q_EMIT inputChanged();
    if (first)
        stepper_.reset(); // the first indicator's row starts filled
    relayout();
    if (first || !newId)
        return;
    if (sameText)
        setOverflow(1.0);
    overflowReset_.schedule(kOverflowReset, this, [this] { setOverflow(0.0); });
}

void VolumeIndicatorModel::setDisableColors(bool on)
{
    if (on == disableColors_)
        return;
    disableColors_ = on;
    Q_EMIT barsChanged();
}

void VolumeIndicatorModel::setRowWidth(double width)
{
    if (width == rowWidth_)
        return;
    rowWidth_ = width;
    relayout();
    Q_EMIT barsChanged();
}

void VolumeIndicatorModel::relayout()
{
    const int count = hud::barCount(rowWidth_);
    const int target = hud::barTarget(count, value_);
    if (!stepper_ || count != barCount_) {
        // A fresh row (or a new bar count) starts filled to its target.
        barCount_ = count;
        stepper_ = std::make_unique<BarStepper>(scheduler_, target);
        connect(stepper_.get(), &BarStepper::litIndexChanged, this, &VolumeIndicatorModel::barsChanged);
        Q_EMIT barsChanged();
        return;
    }
    stepper_->setTarget(target);
}

int VolumeIndicatorModel::litIndex() const
{
    return stepper_ ? stepper_->litIndex() : 0;
}

bool VolumeIndicatorModel::isStepping() const
{
    return stepper_ && stepper_->isStepping();
}

QVariantList VolumeIndicatorModel::barColors() const
{
    QVariantList colors;
    colors.reserve(barCount_);
    for (int i = 0; i < barCount_; ++i)
        colors << hud::barColorValue(hud::barColor(i, litIndex(), barCount_, disableColors_));
    return colors;
}

int VolumeIndicatorModel::warmFrom() const
{
    return hud::warmFrom(barCount_);
}

int VolumeIndicatorModel::redFrom() const
{
    return hud::redFrom(barCount_);
}

QVariantList VolumeIndicatorModel::bandColors() const
{
    using hud::BarColor;
    const auto band = [this](BarColor c) { return hud::barColorValue(disableColors_ ? BarColor::grey : c); };
    return {hud::barColorValue(BarColor::grey), band(BarColor::warm), band(BarColor::red),
            hud::barColorValue(BarColor::dim)};
}

QVariantList VolumeIndicatorModel::bandGlows() const
{
    QVariantList glows;
    const QVariantList colors = bandColors();
    for (int i = 0; i < 3; ++i)
        glows << hud::barGlow(colors[i].value<QColor>());
    return glows;
}

int VolumeIndicatorModel::waveCount() const
{
    return hud::waveCount(value_);
}

QString VolumeIndicatorModel::speakerSymbol() const
{
    return hud::speakerSymbol(value_);
}

QString VolumeIndicatorModel::labelText() const
{
    return hud::percentText(value_).value_or(QString());
}

double VolumeIndicatorModel::labelWidth() const
{
    return hud::volumeLabelWidth(rowWidth_, value_);
}

void VolumeIndicatorModel::setOverflow(double amount)
{
    if (amount == overflow_)
        return;
    overflow_ = amount;
    Q_EMIT overflowAmountChanged();
}

QEasingCurve VolumeIndicatorModel::valueEasing() const
{
    QEasingCurve curve;
    curve.setCustomType(&valueProgress);
    return curve;
}

int VolumeIndicatorModel::valueDuration() const
{
    return int(std::lround(kValueSpring.settlingDuration() * 1000.0));
}

} // namespace tarvik

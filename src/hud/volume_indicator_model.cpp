/*
 * Turns indicator presses and a row width into the bar, speaker, label and overflow values that
 * QML binds to. New input passes through presses_ to apply(), which announces the level and then
 * has relayout() aim the stepper at a new target. Later steps of the lit end come back as
 * barsChanged through the stepper's own signal. Colours, glows and label are computed when read,
 * so state has to be stored before its signal goes out.
 */
#include "volume_indicator_model.h"

#include "hud/bar_stepper.h"
#include "hud/indicator_rules.h"
#include "hud/indicator_scheduler.h"

namespace tarvik {

VolumeIndicatorModel::VolumeIndicatorModel(QObject* parent) : VolumeIndicatorModel(indicatorScheduler(), parent) {}

// The callback handed to presses_ is the way back to 0 for the overflow that apply() raises to 1.
VolumeIndicatorModel::VolumeIndicatorModel(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler),
      presses_(scheduler, kOverflowReset, this, [this] { setOverflow(0.0); })
{
}

VolumeIndicatorModel::~VolumeIndicatorModel() = default;

void VolumeIndicatorModel::setIndicator(const QVariant& indicator)
{
    indicator_ = indicator;
    apply(presses_.take(indicator));
}

void VolumeIndicatorModel::show(const QString& id, double value)
{
    apply(presses_.take(id, value));
}

void VolumeIndicatorModel::apply(const hud::IndicatorPresses::Press& press)
{
    // An unchanged press stops here: no signal, no new layout and no overflow.
    if (!press.changed)
        return;
    Q_EMIT inputChanged();
    if (press.first)
        stepper_.reset(); // the first indicator's row starts filled
    // Runs after the reset above, so a first press finds no stepper and builds a filled row, while
    // later presses step from the current lit end.
    relayout();
    if (press.overflowing)
        setOverflow(1.0);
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
    // Emits by itself only for a new stepper, so the signal below is still needed when the width
    // changes but the bar count does not.
    relayout();
    Q_EMIT barsChanged();
}

void VolumeIndicatorModel::relayout()
{
    const int count = hud::barCount(rowWidth_);
    const int target = hud::barTarget(count, value());
    if (!stepper_ || count != barCount_) {
        // A fresh row (or a new bar count) starts filled to its target.
        barCount_ = count;
        // Replacing the stepper also ends the old one's connection, so steps of the former row no
        // longer reach this model.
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
    // With colours disabled the warm and red entries turn grey but keep their places, so the list
    // has four entries either way.
    const auto band = [this](BarColor c) { return hud::barColorValue(disableColors_ ? BarColor::grey : c); };
    return {hud::barColorValue(BarColor::grey), band(BarColor::warm), band(BarColor::red),
            hud::barColorValue(BarColor::dim)};
}

QVariantList VolumeIndicatorModel::bandGlows() const
{
    QVariantList glows;
    const QVariantList colors = bandColors();
    // Stops before the fourth colour, the one for unlit bars, which gets no glow.
    for (int i = 0; i < 3; ++i)
        glows << hud::barGlow(colors[i].value<QColor>());
    return glows;
}

int VolumeIndicatorModel::waveCount() const
{
    return hud::waveCount(value());
}

QString VolumeIndicatorModel::speakerSymbol() const
{
    return hud::speakerSymbol(value());
}

QString VolumeIndicatorModel::labelText() const
{
    return hud::percentText(value()).value_or(QString());
}

double VolumeIndicatorModel::labelWidth() const
{
    return hud::volumeLabelWidth(rowWidth_, value());
}

void VolumeIndicatorModel::setOverflow(double amount)
{
    // A second overflowing press while the amount is still 1 emits nothing.
    if (amount == overflow_)
        return;
    overflow_ = amount;
    Q_EMIT overflowAmountChanged();
}

QEasingCurve VolumeIndicatorModel::valueEasing() const
{
    return hud::valueEasing();
}

int VolumeIndicatorModel::valueDuration() const
{
    return hud::valueDuration();
}

} // namespace tarvik

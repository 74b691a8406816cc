#pragma once

#include "glass/renderer/liquid_slider_scale.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvik {

// The curve a glass row's slider spreads its position over; the numbers are the ones QML uses.
enum class GlassSliderScale { linear = 0, asinh = 1, signedSquareRoot = 2 };

namespace glass_rows {
LiquidSliderScale curve(GlassSliderScale scale);
// Always finite within 0...1: a non-finite or reversed range, or a NaN value, gives 0; a
// value outside the bounds sits at the nearer end.
double position(GlassSliderScale scale, double value, double lower, double upper);
// What a slider at `position` stores; nothing when the bounds cannot give a finite value.
std::optional<double> valueAt(GlassSliderScale scale, double position, double lower, double upper);
// A write snapped to the step (halves away from zero); no step or a non-finite one keeps it.
double stepped(double value, double step);
// What a double click stores: the reset value clamped into the bounds; nothing without one.
std::optional<double> resetWrite(std::optional<double> resetValue, double lower, double upper);
} // namespace glass_rows

// The row helpers for the Liquid pane's QML.
class GlassRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double position(int scale, double value, double lower, double upper) const;
    // NaN when nothing is to be stored.
    Q_INVOKABLE double valueAt(int scale, double position, double lower, double upper) const;
    Q_INVOKABLE double stepped(double value, double step) const { return glass_rows::stepped(value, step); }
    // The value a row shows in its number field: a NaN shows as the lower bound.
    Q_INVOKABLE double shown(double value, double lower) const;
};

} // namespace tarvik

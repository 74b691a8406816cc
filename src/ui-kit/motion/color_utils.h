#pragma once

#include <QColor>

#include <optional>

namespace tarvik {

// The colour with its brightness (HSB in Display P3) raised by `amount` and held to 0...1,
// hue, saturation and alpha kept; none for an invalid colour or a non-finite amount.
std::optional<QColor> brightened(const QColor& color, double amount);

} // namespace tarvik

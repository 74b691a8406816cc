#pragma once

#include "glass/renderer/glass_color_space.h"
#include "glass/renderer/native_glass_params.h"

#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace tarvik {

// What our glass shader is fed from a parameter block and a view's shadow scale and
// smoothness: the ordered inputs of the glass filter, the two highlights and the
// distance-field smoothness. The shader gives the keys their meaning.
namespace glass_filter {

// No value: the filter's own (a missing tint) or explicitly cleared.
struct NoValue {
    bool operator==(const NoValue&) const = default;
};
using Value = std::variant<NoValue, double, int, QSizeF, QString, GlassColor>;

struct Input {
    QString key;
    Value value;
};

// The shadow scale in force: NaN counts as 1, then clamped to 0...1.
double shadowScaleFactor(double shadowScale);
// The five blur ring distances for the block's inner depth.
std::array<double, 5> blurRingDistances(const NativeGlassParams& p);
// The glass filter's inputs in order: 56 rows, or 52 when the aberration is off.
std::vector<Input> glassInputs(const NativeGlassParams& p, double shadowScale);
// One input by key; nullopt when the row is not set.
std::optional<Value> find(const std::vector<Input>& inputs, const QString& key);

// The highlight effect of "@1" (index 0) or "@2" (index 1).
struct Highlight {
    double amount = 0;
    double angle = 0;
    GlassColor color;
    double curvature = 0;
    double height = 0;
    double spread = 0;
    bool operator==(const Highlight&) const = default;
};
Highlight highlight(const NativeGlassParams& p, int index);
// The highlights' colour matrix, one row per output channel (r, g, b, a, offset).
const std::array<float, 20>& highlightColorMatrix();

// A smoothness override: none for NaN, infinity or a negative value.
std::optional<double> sanitizedSmoothness(std::optional<double> smoothness);
double sdfSmoothness(const NativeGlassParams& p, std::optional<double> override_);
// `builtHeight` is the view height the tree was built at.
double highlightSmoothness(std::optional<double> override_, double builtHeight);
// Whether assigning `next` over `previous` changes a built tree's smoothness.
bool smoothnessChangeApplies(std::optional<double> previous, std::optional<double> next);
// Whether a new shadow scale remakes the filter (NaN on either side differs).
bool shadowScaleChangeApplies(double previous, double next);

} // namespace glass_filter

} // namespace tarvik

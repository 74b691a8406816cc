#pragma once

#include "glass/renderer/liquid_glass_settings.h"
#include "glass/renderer/liquid_surface.h"
#include "settings-window/liquid/glass_slider_rows.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace tarvik {

// How an Advanced row reads and writes its field of the glass record.
enum class AdvancedRowKind {
    direct,          // a Double field
    fallback,        // an optional Double field, shown as its fallback while unset
    aberrationAngle, // optional radians, shown in degrees (90 while unset)
    highlightAngle,  // radians, shown in degrees
    blurDistance,    // one element of the sanitised blur distances
    faceTint,        // the tint toggle and its colour
    color,           // a colour field
};

// Which curve a row's slider takes: the same on every surface, or the surface's own.
enum class AdvancedRowScale { linear, surface };

struct AdvancedRowSpec {
    std::string_view label;
    std::string_view field; // for blur stops, the stop index as a digit
    AdvancedRowKind kind;
    double lower;
    double upper;
    AdvancedRowScale scale;
    double step; // 0: none
    double fallback;
    bool divider;
};

inline constexpr std::size_t kAdvancedRowCount = 60;
extern const std::array<AdvancedRowSpec, kAdvancedRowCount> kAdvancedRows;

// The rows of one surface's Advanced editor over the stored glass record: every read
// comes from `glass`, every write returns the record with that one field replaced.
namespace advanced_sections {
GlassSliderScale surfaceScale(LiquidSurface surface);
GlassSliderScale scale(const AdvancedRowSpec& row, LiquidSurface surface);
// "Lens zoom" is editable on the selectors only.
bool disabled(const AdvancedRowSpec& row, LiquidSurface surface);
// The bounds now; the blur stops follow the deepest blur distance of `glass`.
std::pair<double, double> bounds(const AdvancedRowSpec& row, const LiquidGlassSettings& glass);
double value(const AdvancedRowSpec& row, const LiquidGlassSettings& glass);
// What a double click restores: taken from the surface's built-in record.
double resetValue(const AdvancedRowSpec& row, LiquidSurface surface);
// The record with `v` written; nothing for a non-finite value or a row that is not a number.
std::optional<LiquidGlassSettings> written(const AdvancedRowSpec& row, LiquidGlassSettings glass, double v);
} // namespace advanced_sections

} // namespace tarvik

#pragma once

#include "glass/renderer/native_glass_params.h"

#include <array>
#include <optional>
#include <vector>

namespace tarvik {

// What a parameter block and the view's shadow scale and smoothness feed into our glass
// shader: the glass filter's 56 inputs in their fixed order, the highlight values and
// the highlight colour matrix. Kept as rows so the mapping can be read and pinned; the
// shader block is packed from them.
struct GlassFilterInputs {
    enum class Kind {
        number,
        integer,
        size,    // a, b
        text,    // the source sublayer's name
        color,   // colour
        absent,  // the filter keeps its own value (aberration off, no tint)
        cleared, // explicitly no value
    };
    struct Row {
        const char* key;
        Kind kind;
        double a = 0;
        double b = 0;
        std::optional<GlassColor> color;
    };

    static constexpr std::size_t kRowCount = 56;
    std::array<Row, kRowCount> rows{};

    // Highlights: "@1" and "@2".
    struct Highlight {
        double amount = 0;
        double angle = 0;
        GlassColor color;
        double curvature = 0;
        double height = 0;
        double spread = 0;
    };
    std::array<Highlight, 2> highlights{};
    double backdropScale = 1;

    // Shadow scale clamped to 0...1 (a NaN counts as 1).
    static double clampedShadowScale(double scale);
    // The five blur ring distances for inner depth `innerDepth`.
    static std::array<double, 5> ringDistances(const NativeGlassParams& p, double innerDepth);

    static GlassFilterInputs make(const NativeGlassParams& p, double shadowScale);

    const Row* row(const char* key) const;
};

// The smoothness of the field layer and of the highlights: the view's override when it
// is a finite value at least 0, else the block's (field) or a quarter of the built
// height (highlights). A NaN or negative override counts as none.
struct GlassSmoothness {
    double field = 0;
    double highlight = 0;

    static std::optional<double> sanitizedOverride(std::optional<double> smoothness);
    static GlassSmoothness make(const NativeGlassParams& p, std::optional<double> smoothness, double builtHeight);
    // Whether an override change reaches the tree: not for equal presence and a change
    // below 0.01.
    static bool changes(std::optional<double> before, std::optional<double> after);
};

// The highlight colour matrix, row by row: red, green, blue, alpha x (r, g, b, a, offset).
const std::array<float, 20>& glassHighlightColorMatrix();

} // namespace tarvik

#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

#include <vector>

namespace tarvik {

struct NativeGlassUniforms;
struct SDFField;

// What the glass's quads need to know of one element.
struct CoverElement {
    // Where its distance is measured from: the quads within reach of it draw it.
    QRectF rect;
    // Where it may cover anything (none: nowhere). Beyond every element's body only the
    // shadow is drawn.
    std::vector<QRectF> body;
    // Deep inside, where the glass looks the same at every point but for what it refracts
    // (none: nowhere), and the depth it is drawn at there.
    std::vector<QRectF> core;
    double coreDepth = 0;
    // The core holds only where no other element reaches (a field's flat inside: a neighbour
    // would deepen it); a box's core holds deeper anyway.
    bool coreAlone = false;
    // Where it and its shadow may show, when known closer than `rect` and the reach about it
    // (an empty rectangle: nowhere).
    std::optional<QRectF> reached;
    bool operator==(const CoverElement&) const = default;
};

// One quad: its rectangle in the item's points, the elements it considers ([first, end)),
// and for a core quad its depth.
struct CoverQuad {
    QRect rect;
    float first = 0;
    float end = 0;
    float depth = 0;
    bool operator==(const CoverQuad&) const = default;
};

// The glass's quads in three kinds, apart from each other: the rim (everything drawn),
// the cores (no outline, no rim) and the shadow beyond every outline.
struct GlassCover {
    std::vector<CoverQuad> rim, core, shadow;
    bool operator==(const GlassCover&) const = default;
};

namespace glass_cover {
// Quads over every element and `reach` points around it, none larger than `tile` points a
// side. `smoothing` is how far elements blend into each other; without `shadowed` nothing
// is drawn beyond the bodies.
GlassCover split(const std::vector<CoverElement>& elements, double reach, double smoothing, bool shadowed,
                 int tile = 32);

// The depth past which the shader's rim effects are all spent (refraction, split, bleed,
// highlight, the blur's rings), from its uniforms; infinite when they are not sane.
double flatDepth(const NativeGlassUniforms& u);

// The shader's shadow falloff (per squared point) for a shadow radius and blur.
double shadowFalloff(double radius, double blur);
// How far beyond an outline the shader's shadow, drawn at `scale` of its full size, could
// darken by half a level at any opacity and scale up to full: 0 without a shadow, infinite
// when its uniforms are not sane.
double shadowExtent(const NativeGlassUniforms& u, double scale);

// A box (radius clamped by the caller) and a contour drawn over `drawn` with its field's
// distances (`zero` at the field's edge, `one` at its full value). `slack` is how far past
// an outline a point may still be covered: the edge's smoothing and the blend's bulge.
CoverElement box(const QRectF& rect, double radius, double slack, double flat);
// `reach` is how far beyond its outline its shadow may show.
CoverElement contour(const QRectF& drawn, const SDFField* field, double zero, double one, double slack,
                     double reach);
} // namespace glass_cover

} // namespace tarvik

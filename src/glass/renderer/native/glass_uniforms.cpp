/*
 * Flattens a glass tree and the values of one frame into the fixed float block the shader reads.
 * Filter inputs are looked up by name, replaced by a fallback when absent, then forced finite and
 * into range before they are written. Highlights and the colour matrix follow, and last come the
 * per-element rows, where element i has the same index in the rect, info and atlas arrays. The
 * slot of each value is a contract with the shader, so a value moved here must move there too.
 * Nothing is kept between calls.
 */
#include "glass/renderer/native/glass_uniforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvik::glass_uniforms {

namespace {

float safe(double v, double fallback) { return float(std::isfinite(v) ? v : fallback); }
// Clamping comes after the replacement, so a negative fallback would end as 0 as well.
float nonNegative(double v, double fallback) { return std::max(0.0f, safe(v, fallback)); }

// The fallback also covers an input that is present but holds another type than double. The result
// may still be NaN or infinite, which is why callers pass it through safe or nonNegative.
double number(const GlassTree& t, const char* key, double fallback)
{
    const auto v = glass_filter::find(t.filter, QString::fromLatin1(key));
    if (v)
        if (const double* d = std::get_if<double>(&*v))
            return *d;
    return fallback;
}

// An absent or unusable colour becomes four zeros, and usable components are clamped to 0...1.
void colour(float out[4], const GlassColor& c, bool present = true)
{
    if (!present || !c.isUsable()) {
        std::fill(out, out + 4, 0.0f);
        return;
    }
    const auto s = c.srgbComponents();
    for (int i = 0; i < 4; ++i)
        out[i] = float(std::clamp(s[std::size_t(i)], 0.0, 1.0));
}

} // namespace

GlassUniformBlock pack(const GlassTree& t, const Frame& f)
{
    GlassUniformBlock b;
    // Rows not written below rely on this zero fill: elements past the count, the atlas place of
    // an element without a field yet, and the tint when there is no fill colour.
    std::memset(&b, 0, sizeof b);
    const NativeGlassParams& s = NativeGlassParams::standard();
    auto n = [&t](const char* key, double fallback) { return number(t, key, fallback); };
    // The element arrays of the block have 64 rows, so the count must stop there or the loop would
    // write past them.
    const std::size_t count = std::min<std::size_t>(t.elements.size(), 64);

    b.opacity = 1;
    b.ndcYUp = f.ndcYUp ? 1 : 0;
    b.elementCount = float(count);
    b.lensStrength = nonNegative(f.lensStrength, 0);
    const float ptPerPx = nonNegative(f.pointsPerPixel, 0.5);
    b.view[0] = safe(t.size.width(), 0);
    b.view[1] = safe(t.size.height(), 0);
    b.view[2] = std::min(nonNegative(t.sdf0Smoothness, s.sdfSmoothness), 64.0f);
    // A negative value has already become 0, so this one test replaces both zero and negative
    // scales with 0.5.
    b.view[3] = ptPerPx > 0 ? ptPerPx : 0.5f;
    b.misc[0] = std::min(nonNegative(t.highlightSmoothness, 0), 64.0f);
    // The blur radius in device pixels as a mipmap level of the backdrop.
    const double blurPx = nonNegative(n("inputBlurRadius", s.backdropBlurRadius), 0) * f.devicePixelRatio;
    // A radius of 4 at a pixel ratio of 2 is 8 pixels, level 3. At 1 pixel or less the logarithm
    // would be zero, negative or infinite, so the level stays 0.
    b.misc[1] = blurPx > 1 ? float(std::log2(blurPx)) : 0;
    const float scale = safe(t.backdropScale, 1);
    // Scales of 0.01 or less, zero and negatives included, are treated as 1.
    b.misc[2] = scale > 0.01f ? scale : 1;
    b.misc[3] = nonNegative(n("inputRefractionOpacity", s.refractionOpacity), 1);

    // The offset is stored as a size, not as a number, so the number lookup cannot fetch it.
    // Without it both components stay 0.
    if (const auto v = glass_filter::find(t.filter, QStringLiteral("inputShadowOffset")))
        if (const QSizeF* o = std::get_if<QSizeF>(&*v)) {
            b.shadow0[0] = safe(o->width(), 0);
            b.shadow0[1] = safe(o->height(), 0);
        }
    b.shadow0[2] = std::min(nonNegative(n("inputShadowOpacity", 0), 0), 1.0f);
    b.shadow0[3] = nonNegative(n("inputShadowRadius", 0), 0);
    b.shadow1[0] = nonNegative(n("inputShadowBlurRadius", 0), 0);
    b.shadow1[1] = safe(n("inputShadowDistanceOffset", 0), 0);
    b.shadow1[2] = nonNegative(n("inputShadowHeight", 0), 0);
    b.shadow1[3] = std::min(nonNegative(n("inputSDRShadowOpacity", s.sdrShadowOpacity), 0), 1.0f);

    b.refraction[0] = safe(n("inputInnerRefractionAmount", s.innerRefractionAmount), s.innerRefractionAmount);
    b.refraction[1] = nonNegative(n("inputInnerRefractionHeight", s.innerRefractionHeight), s.innerRefractionHeight);
    b.refraction[2] = safe(n("inputOuterRefractionAmount", s.outerRefractionAmount), s.outerRefractionAmount);
    b.refraction[3] = nonNegative(n("inputOuterRefractionHeight", s.outerRefractionHeight), s.outerRefractionHeight);
    const double ringFallback[5] = {-2, -1.5, -1, -0.5, 1};
    const double opacityFallback[5] = {s.blurOpacity0, s.blurOpacity1, s.blurOpacity2, s.blurOpacity3, s.blurOpacity4};
    for (int i = 0; i < 4; ++i) {
        // The temporary byte array lives until the end of the full expression, so the key pointer
        // is still valid during the lookup. For i = 2 the key is inputBlurDistance2.
        b.ringDist[i] = safe(n(QStringLiteral("inputBlurDistance%1").arg(i).toLatin1().constData(), ringFallback[i]),
                             ringFallback[i]);
        b.ringOpacity[i] =
            nonNegative(n(QStringLiteral("inputBlurOpacity%1").arg(i).toLatin1().constData(), opacityFallback[i]),
                        opacityFallback[i]);
    }
    // The rows hold four rings, so the fifth goes here with its distance and opacity, and the two
    // gradient distances fill the rest of the row.
    b.ring4[0] = safe(n("inputBlurDistance4", 1), 1);
    b.ring4[1] = nonNegative(n("inputBlurOpacity4", s.blurOpacity4), s.blurOpacity4);
    b.ring4[2] = safe(n("inputSDRGradientDistance0", s.sdrGradientDistance0), s.sdrGradientDistance0);
    b.ring4[3] = safe(n("inputSDRGradientDistance1", s.sdrGradientDistance1), s.sdrGradientDistance1);
    b.face[0] = safe(n("inputFaceColorMatrixBlack", s.faceColorMatrixBlack), s.faceColorMatrixBlack);
    b.face[1] = safe(n("inputFaceColorMatrixWhite", s.faceColorMatrixWhite), s.faceColorMatrixWhite);
    b.face[2] = nonNegative(n("inputFaceColorMatrixSaturation", s.faceColorMatrixSaturation), 1);
    b.face[3] = std::min(nonNegative(n("inputFaceOpacity", s.faceOpacity), s.faceOpacity), 1.0f);
    // The variant may hold another type, and then the tint stays zero just as if the input were
    // absent.
    if (const auto v = glass_filter::find(t.filter, QStringLiteral("inputFaceColorMatrixFillColor")))
        if (const GlassColor* c = std::get_if<GlassColor>(&*v))
            colour(b.tint, *c);
    b.bleed0[0] = safe(n("inputBleedAmount", 0), 0);
    b.bleed0[1] = nonNegative(n("inputBleedHeight", 0), 0);
    b.bleed0[2] = std::min(nonNegative(n("inputBleedOpacity", 0), 0), 1.0f);
    b.bleed0[3] = nonNegative(n("inputBleedDarkenBlend", 0), 0);
    b.bleed1[0] = safe(n("inputBleedColorMatrixBlack", 0), 0);
    b.bleed1[1] = safe(n("inputBleedColorMatrixWhite", 1), 1);
    b.bleed1[2] = nonNegative(n("inputBleedColorMatrixSaturation", 1), 1);
    const double bleedBlurPx = nonNegative(n("inputBleedBlurRadius", 0), 0) * f.devicePixelRatio;
    // The same conversion to a mipmap level as for the backdrop blur: 16 pixels give level 4.
    b.bleed1[3] = bleedBlurPx > 1 ? float(std::log2(bleedBlurPx)) : 0;
    // Absent rows: the aberration is off.
    b.aberration[0] = nonNegative(n("inputAberrationAmount", 0), 0);
    b.aberration[1] = nonNegative(n("inputAberrationHeight", 0), 0);
    b.aberration[2] = safe(n("inputAberrationOffset", 0), 0);
    b.aberration[3] = safe(n("inputAberrationAngle", 0), 0);

    // Angle, curvature, height, amount and spread come from the first highlight alone; the second
    // adds only its colour.
    const glass_filter::Highlight& h = t.highlights[0];
    b.highlight[0] = nonNegative(h.amount, s.highlightAmount);
    b.highlight[1] = safe(h.angle, s.highlightAngle);
    b.highlight[2] = nonNegative(h.curvature, s.highlightCurvature);
    b.highlight[3] = nonNegative(h.height, s.highlightHeight);
    b.highlight2[0] = std::min(nonNegative(h.spread, s.highlightSpread), 1.0f);
    colour(b.highlightA, t.highlights[0].color);
    colour(b.highlightB, t.highlights[1].color);
    const auto& m = glass_filter::highlightColorMatrix();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            b.colorMatrix[row][col] = m[std::size_t(row * 5 + col)];
    for (int row = 0; row < 4; ++row)
        b.colorMatrix[4][row] = m[std::size_t(row * 5 + 4)];

    for (std::size_t i = 0; i < count; ++i) {
        const GlassTreeElement& e = t.elements[i];
        b.elementRect[i][0] = safe(e.rect.x(), 0);
        b.elementRect[i][1] = safe(e.rect.y(), 0);
        b.elementRect[i][2] = nonNegative(e.rect.width(), 0);
        b.elementRect[i][3] = nonNegative(e.rect.height(), 0);
        // A contour wins over the ellipse flag, and hidden overrides both with -1, which keeps the
        // element in its slot so that later indices do not shift.
        float kind = e.contour ? 2 : e.ellipse ? 1 : 0;
        if (e.hidden)
            kind = -1;
        b.elementInfo[i][0] = kind;
        b.elementInfo[i][1] = nonNegative(e.cornerRadius, 0);
        b.elementInfo[i][2] = safe(e.zeroValueDistance, 8);
        b.elementInfo[i][3] = safe(e.oneValueDistance, -20);
        if (e.ellipse) {
            // The ellipse is drawn from the slab itself, inside its field margin.
            const double m2 = e.zeroValueDistance;
            b.elementRect[i][0] += float(m2);
            b.elementRect[i][1] += float(m2);
            b.elementRect[i][2] = std::max(0.0f, b.elementRect[i][2] - float(2 * m2));
            b.elementRect[i][3] = std::max(0.0f, b.elementRect[i][3] - float(2 * m2));
        }
        // The atlas list may be shorter than the element list. A missing or empty entry leaves the
        // zero row, which stands for no field yet.
        if (i < f.atlas.size() && !f.atlas[i].isEmpty()) {
            b.elementAtlas[i][0] = float(f.atlas[i].x());
            b.elementAtlas[i][1] = float(f.atlas[i].y());
            b.elementAtlas[i][2] = float(f.atlas[i].width());
            b.elementAtlas[i][3] = float(f.atlas[i].height());
        }
    }
    return b;
}

} // namespace tarvik::glass_uniforms

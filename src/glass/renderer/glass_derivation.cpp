/*
 * Turns a few dials into a full set of glass settings for one surface. The surface's two built-in
 * records act as anchors: a curve for each mapped number passes through the reference value when
 * its dial stands at neutral, so neutral dials lead back to the built-in look. The reference is
 * copied first and then overwritten field by field, with power curves for the pane and monotone
 * cubics elsewhere.
 */
#include "glass/renderer/glass_derivation.h"

#include "glass/renderer/liquid_basic_settings.h"
#include "glass/renderer/liquid_glass_settings.h"

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace glass_derivation {

// Slope at an outer end of the cubic, from two neighbouring secants: a and da belong to the
// interval touching that end, b and db to the next one. With a = b = 0.5, da = 2 and db = 1 it
// gives 1.5 * 2 - 0.5 * 1 = 2.5.
double pchipEndSlope(double a, double b, double da, double db)
{
    const double e = ((2 * a + b) * da - a * db) / (a + b);
    // A slope running against da would carry the curve past its end value, so the end is made
    // flat.
    if (e * da <= 0)
        return 0;
    if (da * db <= 0 && std::fabs(e) > 3 * std::fabs(da))
        return 3 * da;
    return e;
}

double dialCurve(CurveMode mode, double x, double x0, double low, double r, double high)
{
    x = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
    if (x == x0)
        return r;
    const double L = std::min(low, r);
    const double H = std::max(high, r);

    if (mode == CurveMode::power) {
        // A neutral of 0 leaves no lower side: pane frost at 0.5, with reference 5 and high 20,
        // gives a blur radius of 5 + 15 * 0.25 = 8.75.
        if (x0 <= 1e-6)
            return r + (H - r) * x * x;
        if (x0 >= 0.999999)
            return r - (r - L) * (1 - x) * (1 - x);
        if (std::fabs(H - L) >= 1e-6) {
            // One exponent bends the whole range through the reference. Pane refraction has w = 70
            // / 120 and neutral 0.46, so the exponent is about 0.69 and a dial of 0.46 maps back
            // to 70.
            const double w = (r - L) / (H - L);
            if (w > 1e-6 && w < 0.999999)
                return L + (H - L) * std::pow(x, std::log(w) / std::log(x0));
        }
        // A reference on an end of the range would need an exponent of 0 or infinity, so two
        // pieces meet at the neutral instead.
        if (x <= x0)
            return L + (r - L) * std::sqrt(x / x0);
        const double t = (x - x0) / (1 - x0);
        return r + (H - r) * t * t;
    }

    if (x0 <= 1e-6)
        return r + (H - r) * x;
    if (x0 >= 0.999999)
        return L + (r - L) * x;
    const double h0 = x0, h1 = 1 - x0;
    const double d0 = (r - L) / h0, d1 = (H - r) / h1;
    double m1 = 0;
    // When the reference equals an end, one secant is 0 and the middle slope stays 0, which keeps
    // that side flat.
    if (d0 * d1 > 0) {
        const double w0 = 2 * h1 + h0, w1 = h1 + 2 * h0;
        m1 = (w0 + w1) / (w0 / d0 + w1 / d1);
    }
    const double m0 = pchipEndSlope(h0, h1, d0, d1);
    const double m2 = pchipEndSlope(h1, h0, d1, d0);
    if (x <= x0) {
        const double t = x / h0, t2 = t * t, t3 = t2 * t;
        return L * (2 * t3 - 3 * t2 + 1) + h0 * m0 * (t3 - 2 * t2 + t) + r * (3 * t2 - 2 * t3) + h0 * m1 * (t3 - t2);
    }
    const double t = (x - x0) / h1, t2 = t * t, t3 = t2 * t;
    return r * (2 * t3 - 3 * t2 + 1) + h1 * m1 * (t3 - 2 * t2 + t) + H * (3 * t2 - 2 * t3) + h1 * m2 * (t3 - t2);
}

double smallSurfaceScale()
{
    static const double s = std::sqrt(42.0 / 157.0);
    return s;
}

} // namespace glass_derivation

LiquidGlassSettings LiquidBasicSettings::glassSettings(LiquidSurface surface) const
{
    using namespace glass_derivation;
    using B = LiquidBasicSettings;
    using S = LiquidGlassSettings;
    const S reference = S::defaults(surface);
    const B neutral = B::defaults(surface);
    const bool pane = surface == LiquidSurface::pane;
    const CurveMode mode = pane ? CurveMode::power : CurveMode::monotoneCubic;
    const double s = pane ? 1.0 : smallSurfaceScale();

    // Fields not assigned below, such as blurDistances and shadowRadius, keep their built-in
    // values.
    S out = reference;
    auto bend = [&](double B::*dial, double low, double high, double ref) {
        return dialCurve(mode, this->*dial, neutral.*dial, low, ref, high);
    };
    auto field = [&](double S::*f, double B::*dial, double low, double high) {
        out.*f = bend(dial, low, high, reference.*f);
    };
    auto optional = [&](std::optional<double> S::*f, double B::*dial, double low, double high, double absent) {
        out.*f = bend(dial, low, high, (reference.*f).value_or(absent));
    };
    // The curve runs on the sign-flipped value: the pane's inner refraction of -70 bends as 70 and
    // reaches -120 at a full dial.
    auto negated = [&](double S::*f, double B::*dial, double low, double high) {
        out.*f = -bend(dial, low, high, -(reference.*f));
    };

    field(&S::backdropBlurRadius, &B::frost, 0, 20 * s);
    field(&S::blurOpacity0, &B::frost, 0, 1);
    field(&S::blurOpacity1, &B::frost, 0, 1);
    field(&S::blurOpacity2, &B::frost, 0, 1);
    optional(&S::blurOpacity3, &B::frost, 0, 1, 0.022);
    optional(&S::blurOpacity4, &B::frost, 0, 1, 0.146);
    negated(&S::innerRefractionAmount, &B::refraction, 0, 120 * s);
    field(&S::outerRefractionAmount, &B::refraction, 0, 120 * s);
    field(&S::innerRefractionHeight, &B::thickness, 8 * s, 90 * s);
    field(&S::outerRefractionHeight, &B::thickness, 8 * s, 90 * s);
    field(&S::bleedHeight, &B::thickness, 10 * s, 100 * s);
    field(&S::sdfSmoothness, &B::thickness, 4 * s, 32 * s);
    field(&S::highlightAmount, &B::rimLight, 0, 1.6);
    field(&S::highlightHeight, &B::rimLight, 0.5, 3);
    field(&S::highlightSpread, &B::rimLight, 1, 12);
    negated(&S::bleedAmount, &B::colorSpill, 0, 110 * s);
    field(&S::bleedOpacity, &B::colorSpill, 0, 1);
    field(&S::bleedBlurRadius, &B::colorSpill, 0, 8 * s);
    field(&S::shadowAmount, &B::shadow, 0, 50 * s);
    field(&S::shadowOpacity, &B::shadow, 0, 0.6);
    optional(&S::shadowBlurRadius, &B::shadow, 0, 34 * s, 0);
    field(&S::shadowColorMatrixBlack, &B::shadow, -1, 0);
    field(&S::shadowColorMatrixWhite, &B::shadow, 0.1, 0.5);
    field(&S::faceColorMatrixSaturation, &B::vibrancy, 1, 2.5);
    field(&S::shadowColorMatrixSaturation, &B::vibrancy, 1, 1.6);
    field(&S::shadowVibrancyContribution, &B::vibrancy, 0, 0.2);

    const double aberration = chromaticAberration.value_or(0.4);
    const double aberrationNeutral = neutral.chromaticAberration.value_or(0.4);
    out.aberrationAmount = dialCurve(mode, aberration, aberrationNeutral, 0, reference.aberrationAmount.value_or(6), 12);
    out.aberrationHeight =
        dialCurve(mode, aberration, aberrationNeutral, 4 * s, reference.aberrationHeight.value_or(12), 25 * s);

    // The factor is 1 at the neutral dial, so the rim keeps its chosen alpha there; above it the
    // product is capped at 1.
    const double k = dialCurve(mode, rimLight, neutral.rimLight, 0.4, 1.0, 1.11);
    GlassRGBA rim = rimColor;
    rim.a = std::min(rimColor.a * k, 1.0);
    out.highlightColorA = rim;
    out.highlightColorB = rim;

    out.faceTint = tint;
    out.faceTintEnabled = tint.a > 0.004;

    out.aberrationOffset = reference.aberrationOffset.value_or(1);
    out.aberrationAngle = reference.aberrationAngle.value_or(1.5707963267948966);
    return out;
}

} // namespace tarvik

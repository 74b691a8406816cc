/*
 * Turns the lens's settings and one frame's measurements into the numbers its shader and capture
 * need. packLensUniforms copies the template block and overwrites the per-frame parts,
 * lensPlacementInCapture gives the two placement values that go into it, and lensCapturePixelSize
 * sizes the capture. The functions keep no state, and non-finite input is replaced or refused.
 */
#include "glass/renderer/lens/liquid_glass_uniforms.h"

#include <QSize>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {
double lensFinitePositive(double v, double fallback) { return std::isfinite(v) && v >= 0 ? v : fallback; }
float lensFiniteFloat(double v) { return std::isfinite(v) ? float(v) : 0.0f; }
} // namespace

const LiquidGlass& LiquidGlass::standard()
{
    static const LiquidGlass value;
    return value;
}

LiquidGlass::ShaderUniforms packLensUniforms(const LiquidGlass& glass, const LensFrameInputs& in)
{
    LiquidGlass::ShaderUniforms u = glass.shaderUniforms;
    const double scale = std::isfinite(in.scale) && in.scale > 0 ? in.scale : 2.0;
    const double w = lensFinitePositive(in.bounds.width(), 0), h = lensFinitePositive(in.bounds.height(), 0);
    u.resolution = {float(w * scale), float(h * scale)};
    u.contentsScale = float(scale);
    if (in.touchPoint)
        u.touchPoint = {lensFiniteFloat(in.touchPoint->x()), lensFiniteFloat(in.touchPoint->y())};
    u.shapeMergeSmoothness = 0.2f;
    // A radius beyond half the shorter side is cut back: a 100 by 40 lens asking for 30 gets 20.
    u.cornerRadius = float(std::min(lensFinitePositive(in.cornerRadius, 0), std::min(w, h) / 2));
    if (glass.tintColor)
        u.materialTint = *glass.tintColor;

    const std::vector<QRectF> bounds{QRectF(0, 0, w, h)};
    const std::vector<QRectF>& list = in.frames.empty() ? bounds : in.frames;
    // The block has room for 16 rectangles; frames beyond that are dropped.
    const std::size_t count = std::min<std::size_t>(list.size(), u.rectangles.size());
    u.rectangleCount = std::int32_t(count);
    for (std::size_t i = 0; i < u.rectangles.size(); ++i) {
        if (i < count) {
            const QRectF& r = list[i];
            u.rectangles[i] = {lensFiniteFloat(r.x()), lensFiniteFloat(r.y()), lensFiniteFloat(std::abs(r.width())),
                               lensFiniteFloat(std::abs(r.height()))};
        } else {
            // Unused slots are cleared so that equal frames give equal bytes, which the byte-wise
            // comparisons of blocks rely on.
            u.rectangles[i] = {0, 0, 0, 0};
        }
    }
    u.lensOriginInCapture = in.lensOriginInCapture;
    u.lensSizeInCapture = in.lensSizeInCapture;
    return u;
}

LensPlacement lensPlacementInCapture(const QRectF& lens, const QRectF& capture)
{
    const double cw = capture.width(), ch = capture.height();
    // Written as a negated test so that a NaN side also ends in the default placement.
    if (!(std::isfinite(cw) && std::isfinite(ch) && cw > 0 && ch > 0))
        return {};
    LensPlacement p;
    // A lens at x 50, 100 wide, in a capture at x 0, 400 wide, gets origin 0.125 and size 0.25.
    p.origin = {lensFiniteFloat((lens.center().x() - lens.width() / 2 - capture.x()) / cw),
                lensFiniteFloat((lens.center().y() - lens.height() / 2 - capture.y()) / ch)};
    p.size = {lensFiniteFloat(lens.width() / cw), lensFiniteFloat(lens.height() / ch)};
    return p;
}

std::optional<QSize> lensCapturePixelSize(const QSizeF& captureSize, double devicePixelRatio, double coefficient)
{
    // A side of 400 at ratio 2 and coefficient 0.8 comes to 640 pixels.
    const double s = devicePixelRatio * coefficient;
    const double w = captureSize.width() * s, h = captureSize.height() * s;
    // Beyond what a texture can hold, or nothing at all: keep the surface there is.
    if (!(std::isfinite(w) && std::isfinite(h)) || w < 1 || h < 1 || w > 16384 || h > 16384)
        return std::nullopt;
    return QSize(int(w), int(h));
}

} // namespace tarvik

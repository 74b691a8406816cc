/*
 * Turns a set of coloured points into a premultiplied sRGB image by averaging their L*a*b* colours
 * at each pixel, weighted by closeness. A frame is first narrowed to floats; accumulate then sums
 * weights and weighted components into separate planes, and dividing by the weight plane gives the
 * mean. render and meanField share that summing and the same checks, but only render converts the
 * result to bytes. Scratch buffers are per thread, so concurrent renders do not share them.
 */
#include "glow_kernel.h"

#include "glow_gradient_source.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr float kDelta = 0.20689654f; // 6/29

float inverseLabF(float t) noexcept
{
    // Branchless so the loop over the plane vectorises.
    const float hi = std::max(t, kDelta);
    // Above 6/29 the linear term equals the constant and cancels, leaving t³. Below it the cube is
    // frozen and the sum reduces to 0.12841916 · (t − 4/29).
    return hi * hi * hi + 0.12841916f * std::min(t, kDelta) - 0.02656948f;
}

float encodeSRGB(float v) noexcept
{
    // The same cancelling trick: above 0.0031308 the linear part is 0.040449936 and drops out,
    // below it the power part does, leaving 12.92 · v. The max also keeps negative values out of
    // pow, which would return NaN.
    return 1.055f * std::pow(std::max(v, 0.0031308f), 1.0f / 2.4f) - 0.055f
        + 12.92f * std::min(v, 0.0031308f) - 0.040449936f;
}

// NaN and infinities must not reach the integer conversion.
uchar toByte(float v) noexcept
{
    if (!std::isfinite(v))
        return 0;
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5, which truncates to
    // 255.
    return uchar(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

bool renderable(const GlowKernel::Frame &f, int w, int h)
{
    // The product is taken in 64 bits so large sizes cannot overflow before the comparison. The
    // colour count matters because accumulate indexes colours by point.
    return w >= 1 && h >= 1 && qint64(w) * h <= GlowKernel::kMaxPixels && !f.points.empty()
        && f.colors.size() >= f.points.size();
}

} // namespace

GlowKernel::Frame GlowKernel::frame(const GlowGradientParams &params)
{
    Frame f;
    f.points.reserve(params.points.size());
    f.colors.reserve(params.points.size());
    for (const GlowGradientParams::Point &p : params.points) {
        f.points.push_back({float(p.position.x()), float(p.position.y())});
        f.colors.push_back({float(p.lab[0]), float(p.lab[1]), float(p.lab[2]), float(p.lab[3])});
    }
    f.bias = float(params.bias);
    f.power = float(params.power);
    return f;
}

namespace {

// Fills `sums` (five planes of w·h: Σw, then Σw·c for the four components).
void accumulate(const GlowKernel::Frame &f, int w, int h, std::vector<float> &sums)
{
    const size_t n = size_t(w) * size_t(h);
    // Written so that a NaN bias also falls back to kMinBias.
    const float bias = f.bias >= GlowKernel::kMinBias ? f.bias : GlowKernel::kMinBias;
    const float invW = 1.0f / float(w);
    // Both axes are measured in widths, so distances are not stretched: at 215 x 65 a point at y =
    // 1 lies at about 0.302.
    const float yScale = float(h) / float(w);

    sums.assign(5 * n, 0.0f);
    // Squared horizontal distances are the same for every row, so they are computed once per
    // point. The resize is needed each call because the width may differ.
    thread_local std::vector<float> dx2;
    dx2.resize(size_t(w));
    const bool square = f.power == 4.0f;
    for (size_t k = 0; k < f.points.size(); ++k) {
        const float px = f.points[k][0], py = f.points[k][1] * yScale;
        const float c0 = f.colors[k][0], c1 = f.colors[k][1], c2 = f.colors[k][2],
                    c3 = f.colors[k][3];
        for (int i = 0; i < w; ++i) {
            const float dx = float(i) * invW - px;
            dx2[size_t(i)] = dx * dx;
        }
        for (int j = 0; j < h; ++j) {
            const float dy = float(j) * invW - py;
            const float dy2 = dy * dy;
            const size_t row = size_t(j) * size_t(w);
            // The five planes lie n floats apart and each row stays within its own plane, so the
            // pointers never overlap, as __restrict demands.
            float *__restrict sw = sums.data() + row;
            float *__restrict s0 = sw + n;
            float *__restrict s1 = s0 + n;
            float *__restrict s2 = s1 + n;
            float *__restrict s3 = s2 + n;
            const float *__restrict d = dx2.data();
            // Two loops rather than a test per pixel, so each one vectorises.
            if (square) {
                for (int i = 0; i < w; ++i) {
                    const float d2 = d[i] + dy2;
                    // With a bias of 0.025 a pixel on the point weighs 40, and one half a width
                    // away 1 / (0.0625 + 0.025), about 11.4. This must stay in step with
                    // distanceTerm at power 4.
                    const float weight = 1.0f / (d2 * d2 + bias);
                    sw[i] += weight;
                    s0[i] += weight * c0;
                    s1[i] += weight * c1;
                    s2[i] += weight * c2;
                    s3[i] += weight * c3;
                }
            } else {
                for (int i = 0; i < w; ++i) {
                    const float weight = 1.0f / (GlowKernel::distanceTerm(d[i] + dy2, f.power) + bias);
                    sw[i] += weight;
                    s0[i] += weight * c0;
                    s1[i] += weight * c1;
                    s2[i] += weight * c2;
                    s3[i] += weight * c3;
                }
            }
        }
    }
}

} // namespace

std::vector<std::array<float, 4>> GlowKernel::meanField(const Frame &f, int w, int h)
{
    if (!renderable(f, w, h))
        return {};
    std::vector<float> sums;
    accumulate(f, w, h, sums);
    const size_t n = size_t(w) * size_t(h);
    std::vector<std::array<float, 4>> out(n);
    for (size_t at = 0; at < n; ++at) {
        // renderable guarantees at least one point, so for points in the unit square this sum is
        // above zero and safe to divide by.
        const float total = sums[at];
        out[at] = {sums[n + at] / total, sums[2 * n + at] / total, sums[3 * n + at] / total,
                   std::clamp(sums[4 * n + at] / total, 0.0f, 1.0f)};
    }
    return out;
}

QImage GlowKernel::render(const Frame &f, int w, int h)
{
    if (!renderable(f, w, h))
        return {};
    // One scratch per worker thread: a fresh block per frame costs more in page
    // faults than the sums themselves.
    thread_local std::vector<float> sums;
    accumulate(f, w, h, sums);
    const size_t n = size_t(w) * size_t(h);
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its pixels could not be allocated.
    if (image.isNull())
        return {};
    image.setColorSpace(QColorSpace::SRgb);
    for (int j = 0; j < h; ++j) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(j));
        for (int i = 0; i < w; ++i) {
            const size_t at = size_t(j) * size_t(w) + size_t(i);
            const float total = sums[at];
            const float L = sums[n + at] / total, A = sums[2 * n + at] / total,
                        B = sums[3 * n + at] / total;
            const float alpha = std::clamp(sums[4 * n + at] / total, 0.0f, 1.0f);
            // Undoes the L*a*b* scaling with 1/116 and 16/116. L = 50 gives fy of about 0.569,
            // whose cube is a luminance of about 0.184.
            const float fy = L * 0.00862069f + 0.13793103f;
            const float fx = fy + A * 0.002f;
            const float fz = fy - B * 0.005f;
            const float x = 0.95047f * inverseLabF(fx);
            const float y = 1.0f * inverseLabF(fy);
            const float z = 1.08883f * inverseLabF(fz);
            // Colours outside sRGB give components below 0 or above 1 here. They stay unclamped
            // until toByte, after encoding and the multiplication by alpha.
            const float r = 3.2406f * x - 1.5372f * y - 0.4986f * z;
            const float g = -0.9689f * x + 1.8758f * y + 0.0415f * z;
            const float b = 0.0557f * x - 0.204f * y + 1.057f * z;
            // Blue, green, red, alpha in memory on a little-endian machine.
            line[i] = qRgba(toByte(encodeSRGB(r) * alpha), toByte(encodeSRGB(g) * alpha),
                            toByte(encodeSRGB(b) * alpha), toByte(alpha));
        }
    }
    return image;
}

} // namespace tarvik

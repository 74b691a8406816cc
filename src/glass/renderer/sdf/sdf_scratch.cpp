/*
 * Bakes signed distance fields on the CPU into 16-bit, four-channel pixels. A contour is painted
 * as an antialiased mask, which distanceField turns into distances with two chamfer passes; an
 * ellipse is computed directly per pixel and leaves the mask alone. Both size the shared buffers
 * through ensure first and write to the same output, so each bake replaces the one before and its
 * pixels must be read with the current width and height.
 */
#include "glass/renderer/sdf/sdf_scratch.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvik {

namespace sdf_encoding {

std::uint16_t unit(double v)
{
    // Written as a negation so that NaN also gives 0.
    if (!(v > 0))
        return 0;
    return std::uint16_t(std::min(1.0, v) * 65535 + 0.5);
}

std::uint16_t red(float d, double zero, double one)
{
    // With zero 8 and one -20, d = -6 gives 14 / 28 = 0.5, stored as 32768; at 8 and beyond it is
    // 0, and deeper than -20 it stays at 65535.
    const float v = (float(zero) - d) / float(zero - one);
    if (v <= 0)
        return 0;
    if (v > 1)
        return 65535;
    return std::uint16_t(double(v) * 65535 + 0.5);
}

} // namespace sdf_encoding

namespace {
constexpr float kDiagonal = 1.4142135f;
// Longer than any path across a field of the largest size, so it marks a pixel that no seed has
// reached yet.
constexpr float kFar = 1e9f;

// Sides below 3 become 2; -1 past the limit.
long long fieldSide(double px)
{
    if (!std::isfinite(px) || px >= double(SDFBakeRequest::kMaxSide) + 1)
        return -1;
    const long long n = px > 0 ? (long long)px : 0;
    return n < 3 ? 2 : n;
}
} // namespace

bool SDFScratch::ensure(int w, int h)
{
    if (w < 1 || h < 1 || w > SDFBakeRequest::kMaxSide || h > SDFBakeRequest::kMaxSide)
        return false;
    const std::size_t n = std::size_t(w) * std::size_t(h);
    // Capacity counts pixels, not sides, so buffers made for 200 x 200 also serve 100 x 400.
    if (capacity_ < n) {
        releaseBuffers();
        mask_.reset(new (std::nothrow) std::uint8_t[n]);
        px_.reset(new (std::nothrow) std::uint16_t[n * 4]);
        dOut_.reset(new (std::nothrow) float[n]);
        dIn_.reset(new (std::nothrow) float[n]);
        if (!mask_ || !px_ || !dOut_ || !dIn_) {
            releaseBuffers();
            return false;
        }
        capacity_ = n;
    }
    w_ = w;
    h_ = h;
    return true;
}

void SDFScratch::releaseBuffers()
{
    mask_.reset();
    px_.reset();
    dOut_.reset();
    dIn_.reset();
}

// One sweep down and one up. Each row first takes what the row before it offers, straight
// and diagonal (independent per pixel, so it vectorises), then runs along itself: the same
// minimum as taking the five neighbours pixel by pixel, as the row before is already final.
void SDFScratch::chamfer(float* d, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    const auto fromRow = [w](float* row, const float* prev) {
        if (w == 1) {
            row[0] = std::min(row[0], prev[0] + 1);
            return;
        }
        row[0] = std::min(row[0], std::min(prev[0] + 1, prev[1] + kDiagonal));
        for (int x = 1; x + 1 < w; ++x)
            row[x] = std::min(row[x], std::min(prev[x] + 1, std::min(prev[x - 1], prev[x + 1]) + kDiagonal));
        row[w - 1] = std::min(row[w - 1], std::min(prev[w - 1] + 1, prev[w - 2] + kDiagonal));
    };
    for (int y = 0; y < h; ++y) {
        float* row = d + std::size_t(y) * w;
        if (y > 0)
            fromRow(row, row - w);
        // Has to run in order, since each pixel builds on its just updated neighbour: a lone 0 at
        // the left spreads as 0, 1, 2, 3.
        for (int x = 1; x < w; ++x)
            row[x] = std::min(row[x], row[x - 1] + 1);
    }
    // The upward sweep reaches pixels above a seed. Paths consist of straight and diagonal steps,
    // so an offset of (3, 1) measures 2 + 1.414 = 3.414, slightly over the true 3.162.
    for (int y = h - 1; y >= 0; --y) {
        float* row = d + std::size_t(y) * w;
        if (y + 1 < h)
            fromRow(row, row + w);
        for (int x = w - 2; x >= 0; --x)
            row[x] = std::min(row[x], row[x + 1] + 1);
    }
}

void SDFScratch::distanceField(int w, int h, double scale, double one, double zero)
{
    if (!mask_ || !px_ || !dOut_ || !dIn_)
        return;
    const std::size_t n = std::size_t(w) * h;
    for (std::size_t i = 0; i < n; ++i) {
        // Partial coverage places the edge within the pixel: 0.75 starts a quarter pixel inside,
        // 0.25 a quarter pixel outside. Full and empty pixels get their distance from the sweeps.
        const float g = mask_[i] / 255.0f;
        if (g >= 1) {
            dOut_[i] = 0;
            dIn_[i] = kFar;
        } else if (g >= 0.5f) {
            dOut_[i] = 0;
            dIn_[i] = g - 0.5f;
        } else if (g > 0) {
            dIn_[i] = 0;
            dOut_[i] = 0.5f - g;
        } else {
            dIn_[i] = 0;
            dOut_[i] = kFar;
        }
    }
    chamfer(dOut_.get(), w, h);
    chamfer(dIn_.get(), w, h);
    const float inv = float(1 / scale);
    // Gives one signed distance, positive outside and negative inside, and turns pixels into
    // points: 6 pixels outside at scale 2 become 3. The result replaces the outer plane, which the
    // gradient below reads.
    for (std::size_t i = 0; i < n; ++i)
        dOut_[i] = (dOut_[i] - dIn_[i]) * inv;

    const float* d = dOut_.get();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            // At the border the missing neighbour is replaced by the pixel itself, which keeps the
            // reads inside the plane.
            const float right = d[i + (x + 1 < w ? 1 : 0)], left = d[i - (x > 0 ? 1 : 0)];
            const float below = d[i + (y + 1 < h ? std::size_t(w) : 0)], above = d[i - (y > 0 ? std::size_t(w) : 0)];
            const float gx = right - left, gy = below - above;
            // The floor avoids dividing by zero where the field is flat; such a pixel stores 32768
            // in green and blue, meaning no direction.
            const float len = std::max(std::sqrt(gx * gx + gy * gy), 1e-6f);
            std::uint16_t* p = px_.get() + i * 4;
            p[0] = sdf_encoding::red(d[i], zero, one);
            p[1] = sdf_encoding::unit(0.5 + 0.5 * double(gx / len));
            p[2] = sdf_encoding::unit(0.5 - 0.5 * double(gy / len));
            p[3] = 65535;
        }
    }
}

bool SDFScratch::contourField(const SDFBakeRequest& request)
{
    if (!request.isBakeable() || (request.contour.size() - 1) % 3 != 0)
        return false;
    const double m = request.zeroValueDistance, scale = request.scale;
    const long long W = fieldSide((request.size.width() + 2 * m) * scale);
    const long long H = fieldSide((request.size.height() + 2 * m) * scale);
    if (W < 0 || H < 0 || !ensure(int(W), int(H)))
        return false;
    // The buffer may hold the last mask, and painting touches only the pixels the path covers.
    std::memset(mask_.get(), 0, std::size_t(W) * std::size_t(H));

    // The image draws straight into the mask's memory. The row length is passed because the mask
    // has no padding, while Qt otherwise expects rows aligned to 4 bytes.
    QImage image(mask_.get(), int(W), int(H), int(W), QImage::Format_Grayscale8);
    QPainterPath path(request.contour[0]);
    for (std::size_t i = 1; i + 2 < request.contour.size(); i += 3)
        path.cubicTo(request.contour[i], request.contour[i + 1], request.contour[i + 2]);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    {
        // The scope ends the painter before distanceField reads the mask.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Slab point (x, y) lands on pixel scale (m + x), scale (m + y).
        painter.translate(scale * m, scale * m);
        painter.scale(scale, scale);
        painter.fillPath(path, Qt::white);
    }
    distanceField(int(W), int(H), scale, request.oneValueDistance, m);
    return true;
}

bool SDFScratch::ellipseField(double rx, double ry, double one, double zero)
{
    if (!std::isfinite(rx) || !std::isfinite(ry) || !(rx > 0) || !(ry > 0) || !std::isfinite(zero)
        || !(zero - one > 0) || !std::isfinite(zero - one))
        return false;
    const long long W = fieldSide((2 * rx + 2 * zero) * 2);
    const long long H = fieldSide((2 * ry + 2 * zero) * 2);
    if (W < 0 || H < 0 || !ensure(int(W), int(H)))
        return false;
    const double r = std::min(rx, ry);
    for (long long y = 0; y < H; ++y) {
        for (long long x = 0; x < W; ++x) {
            // The offset of the pixel centre from the field's centre, in points at 2 px/pt, as a
            // share of the radius: rx 10 and zero 8 give W = 72, so x = 71 yields 17.75 / 10 =
            // 1.775.
            const double u = ((x + 0.5) - W / 2.0) * 0.5 / rx;
            const double v = ((y + 0.5) - H / 2.0) * 0.5 / ry;
            // Exact for a circle and along the shorter axis, an approximation elsewhere: with
            // radii 20 and 10, a point 5 beyond the long end has u = 1.25 and gets 2.5.
            const double d = (std::sqrt(u * u + v * v) - 1) * r;
            // The gradient of u x u + v x v without its factor 2, which the normalisation would
            // cancel; it points along the ellipse's normal, not along the radius.
            const double gx = u / rx, gy = v / ry;
            const double len = std::max(1e-9, std::sqrt(gx * gx + gy * gy));
            std::uint16_t* p = px_.get() + (std::size_t(y) * std::size_t(W) + std::size_t(x)) * 4;
            p[0] = sdf_encoding::red(float(d), zero, one);
            p[1] = sdf_encoding::unit(0.5 + 0.5 * gx / len);
            p[2] = sdf_encoding::unit(0.5 - 0.5 * gy / len);
            p[3] = 65535;
        }
    }
    return true;
}

} // namespace tarvik

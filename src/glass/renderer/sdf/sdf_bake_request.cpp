/*
 * Checks a contour bake request, works out its field size and cache key, and packs it into the
 * float arrays and uniform block of a kernel. The packer flattens the curve to a closed polygon
 * first, then derives fallback box, chunk bounds and point count from it, so the order of these
 * steps matters. What the accessors return describes a request only after pack has returned true,
 * and until the next pack.
 */
#include "glass/renderer/sdf/sdf_bake_request.h"

#include "notch/outline/contour_path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvik {

namespace {
bool positive(double v) { return std::isfinite(v) && v > 0; }

// A side in pixels, or -1 past the limit (no integer conversion of huge values).
long long side(double points, double margin, double scale)
{
    const double px = (points + 2 * margin) * scale;
    // Fractions are cut off below, so the test sits one above kMaxSide: 4096.9 still becomes 4096,
    // while 4097 is declined. NaN and infinity are declined before the cast too.
    if (!std::isfinite(px) || px >= double(SDFBakeRequest::kMaxSide) + 1)
        return -1;
    const long long n = px > 0 ? (long long)px : 0;
    return n < 3 ? 2 : n;
}
} // namespace

bool SDFBakeRequest::isBakeable() const
{
    if (contour.size() < 4 || !contourIsFinite(contour))
        return false;
    if (!positive(size.width()) || !positive(size.height()) || !positive(scale))
        return false;
    // The encoding divides by the range: it must be a finite positive number.
    const double range = zeroValueDistance - oneValueDistance;
    return std::isfinite(zeroValueDistance) && positive(range);
}

std::vector<QRectF> SDFBakeRequest::validBoxes() const
{
    // An absent list and a list of empty boxes give the same empty result, on which pack falls
    // back to the polygon's bounds.
    std::vector<QRectF> out;
    if (!ovalBoxes)
        return out;
    for (const QRectF& r : *ovalBoxes) {
        if (r.width() > 0 && r.height() > 0)
            out.push_back(r);
        if (out.size() == 16)
            break;
    }
    return out;
}

std::vector<double> SDFBakeRequest::cacheKey() const
{
    std::vector<double> key{size.width(), size.height(), scale, oneValueDistance, zeroValueDistance, ovalization};
    // The filtered boxes go in, so requests that differ only in empty boxes or in those past the
    // limit share a key.
    for (const QRectF& r : validBoxes())
        key.insert(key.end(), {r.x(), r.y(), r.width(), r.height()});
    if (visibleRect)
        key.insert(key.end(), {visibleRect->x(), visibleRect->y(), visibleRect->width(), visibleRect->height()});
    // An absent depth is keyed as -1 and so differs from an explicit 0, although pack writes 0 for
    // both.
    key.push_back(normalDepth.value_or(-1));
    for (const QPointF& p : contour)
        key.insert(key.end(), {p.x(), p.y()});
    return key;
}

std::optional<QSize> SDFBakeRequest::pixelSize() const
{
    const long long w = side(size.width(), zeroValueDistance, scale);
    const long long h = side(size.height(), zeroValueDistance, scale);
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide)
        return std::nullopt;
    return QSize(int(w), int(h));
}

void ContourSDFPacker::flatten(const std::vector<QPointF>& contour, std::vector<float>& poly)
{
    poly.clear();
    if (contour.empty())
        return;
    poly.push_back(float(contour[0].x()));
    poly.push_back(float(contour[0].y()));
    if (contour.size() >= 4) {
        // Integer division leaves out an incomplete last triple: 9 points give 2 segments, and the
        // last two points are not read.
        const std::size_t segments = (contour.size() - 1) / 3;
        for (std::size_t s = 0; s < segments; ++s) {
            const QPointF p0 = contour[3 * s], p1 = contour[3 * s + 1], p2 = contour[3 * s + 2], p3 = contour[3 * s + 3];
            const QPointF a = p0 - 2 * p1 + p2, b = p1 - 2 * p2 + p3;
            const double d = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
            // With second differences no longer than d, n steps stay within 6d / (8 n x n) of the
            // curve, so this n keeps the error to 0.08. For d = 6 the root is 7.5, hence 8 steps;
            // a line with evenly spaced controls gives 0, raised to 1. Past d of about 109 the cap
            // of 32 holds and the error may grow.
            const int n = std::clamp(int(std::ceil(std::sqrt(d * 6 / 0.64))), 1, 32);
            for (int i = 1; i <= n; ++i) {
                const double t = double(i) / n, u = 1 - t;
                const QPointF q = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
                poly.push_back(float(q.x()));
                poly.push_back(float(q.y()));
            }
        }
    }
    const std::size_t n = poly.size();
    // Repeating the first point closes the polygon, so count points mean count - 1 edges, which
    // the chunk loop relies on. The last step of a segment lands exactly on its end point, so a
    // contour that returns to its start gets no duplicate.
    if (poly[n - 2] != poly[0] || poly[n - 1] != poly[1]) {
        poly.push_back(poly[0]);
        poly.push_back(poly[1]);
    }
}

bool ContourSDFPacker::pack(const SDFBakeRequest& request, bool fullNormals, std::uint32_t bytesPerRow)
{
    if (!request.isBakeable())
        return false;
    const auto pixels = request.pixelSize();
    if (!pixels)
        return false;
    flatten(request.contour, poly_);
    const std::size_t count = poly_.size() / 2;
    if (count < 4 || count > kMaxPoints)
        return false;

    elements_.clear();
    const auto boxes = request.validBoxes();
    for (const QRectF& r : boxes)
        elements_.insert(elements_.end(), {float(r.center().x()), float(r.center().y()), float(r.width() / 2),
                                           float(r.height() / 2)});
    if (boxes.empty()) {
        float minX = poly_[0], maxX = poly_[0], minY = poly_[1], maxY = poly_[1];
        for (std::size_t i = 0; i < count; ++i) {
            minX = std::min(minX, poly_[2 * i]);
            maxX = std::max(maxX, poly_[2 * i]);
            minY = std::min(minY, poly_[2 * i + 1]);
            maxY = std::max(maxY, poly_[2 * i + 1]);
        }
        elements_.insert(elements_.end(), {(minX + maxX) / 2, (minY + maxY) / 2, (maxX - minX) / 2, (maxY - minY) / 2});
    }

    chunks_.clear();
    for (std::size_t start = 0; start + 1 < count; start += 8) {
        // Neighbouring chunks share their border point, so no edge falls between two boxes: 20
        // points give the ranges 0 to 8, 8 to 16 and 16 to 19.
        const std::size_t end = std::min(start + 8, count - 1);
        float minX = poly_[2 * start], maxX = minX, minY = poly_[2 * start + 1], maxY = minY;
        for (std::size_t i = start; i <= end; ++i) {
            minX = std::min(minX, poly_[2 * i]);
            maxX = std::max(maxX, poly_[2 * i]);
            minY = std::min(minY, poly_[2 * i + 1]);
            maxY = std::max(maxY, poly_[2 * i + 1]);
        }
        chunks_.insert(chunks_.end(), {minX, minY, maxX, maxY});
    }

    ContourSDFUniforms& u = uniforms_;
    const double ppp = 1 / request.scale;
    // The centre of the first pixel in slab coordinates: at scale 2 and zero 8 it is 0.25 - 8 =
    // -7.75.
    const float origin = float(0.5 * ppp - request.zeroValueDistance);
    u.origin[0] = u.origin[1] = origin;
    const bool limit = !fullNormals;
    const bool clip = limit && request.visibleRect.has_value();
    u.clipMin[0] = clip ? float(request.visibleRect->left()) : -1e30f;
    u.clipMin[1] = clip ? float(request.visibleRect->top()) : -1e30f;
    u.clipMax[0] = clip ? float(request.visibleRect->right()) : 1e30f;
    u.clipMax[1] = clip ? float(request.visibleRect->bottom()) : 1e30f;
    u.pointsPerPixel = float(ppp);
    u.zeroValueDistance = float(request.zeroValueDistance);
    u.inverseRange = float(1 / (request.zeroValueDistance - request.oneValueDistance));
    u.pointCount = std::uint32_t(count);
    u.width = std::uint32_t(pixels->width());
    u.height = std::uint32_t(pixels->height());
    u.bytesPerRow = bytesPerRow;
    u.ovalization = float(request.ovalization);
    u.boxBlend = boxes.empty() ? 0.0f : 6.0f;
    u.boxCount = std::uint32_t(elements_.size() / 4);
    u.limitNormals = limit ? 1 : 0;
    u.chunkCount = std::uint32_t(chunks_.size() / 4);
    // Must stay equal to the step of the chunk loop above, which built the boxes.
    u.chunkSize = 8;
    u.normalDepth = limit ? float(request.normalDepth.value_or(0)) : 0.0f;
    return true;
}

} // namespace tarvik

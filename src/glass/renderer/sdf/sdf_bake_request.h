#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik {

// One contour slab's distance field to bake. Field pixels encode, as 4 x 16 bits:
// red (zero - d) / (zero - one) clamped to 0...1, green 0.5 + 0.5 nx, blue 0.5 - 0.5 ny
// (the outward unit gradient, y down), alpha 1; the field spans the slab outset by
// zeroValueDistance on every side.
struct SDFBakeRequest {
    std::vector<QPointF> contour; // start point, then (control, control, end) triples
    QSizeF size;
    double scale = 2;
    double oneValueDistance = -20;
    double zeroValueDistance = 8;
    double ovalization = 0.5;
    std::optional<std::vector<QRectF>> ovalBoxes;
    std::optional<QRectF> visibleRect;
    std::optional<double> normalDepth;

    // Largest field side in pixels; larger fields decline and the element keeps its field.
    static constexpr int kMaxSide = 4096;

    // At least 4 finite points, a finite positive size and scale, and a usable range
    // (zero - one finite and positive).
    bool isBakeable() const;
    std::vector<double> cacheKey() const;
    // (width + 2 zero) x scale by (height + 2 zero) x scale, sides below 3 as 2; nullopt
    // when a side would exceed kMaxSide (computed without overflow).
    std::optional<QSize> pixelSize() const;
    // Non-empty oval boxes, the first 16.
    std::vector<QRectF> validBoxes() const;
};

// The 80-byte uniform block of the contour kernels.
struct ContourSDFUniforms {
    float origin[2];
    float clipMin[2];
    float clipMax[2];
    float pointsPerPixel;
    float zeroValueDistance;
    float inverseRange;
    std::uint32_t pointCount;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bytesPerRow;
    float ovalization;
    float boxBlend;
    std::uint32_t boxCount;
    std::uint32_t limitNormals;
    std::uint32_t chunkCount;
    std::uint32_t chunkSize;
    float normalDepth;
};
static_assert(sizeof(ContourSDFUniforms) == 80);

// The request packed for a kernel: polygon, boxes and uniforms. Scratch storage keeps
// its capacity between bakes.
class ContourSDFPacker {
public:
    static constexpr std::size_t kMaxPoints = 511; // 4 KB of inline bytes per array

    // Flattens and packs; false when the polygon has fewer than 4 or more than 511 points
    // or the request is not bakeable.
    bool pack(const SDFBakeRequest& request, bool fullNormals, std::uint32_t bytesPerRow);

    const std::vector<float>& poly() const { return poly_; }        // x, y per point
    const std::vector<float>& chunkBoxes() const { return chunks_; } // min x, min y, max x, max y
    const std::vector<float>& elementBoxes() const { return elements_; } // centre x, y, half w, h
    const ContourSDFUniforms& uniforms() const { return uniforms_; }

    // Polygon of a closed cubic contour: the start, then up to 32 points per segment.
    static void flatten(const std::vector<QPointF>& contour, std::vector<float>& poly);

private:
    std::vector<float> poly_;
    std::vector<float> chunks_;
    std::vector<float> elements_;
    ContourSDFUniforms uniforms_{};
};

} // namespace tarvik

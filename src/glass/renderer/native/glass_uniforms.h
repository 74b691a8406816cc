#pragma once

#include "glass/renderer/native/glass_tree.h"

#include <QRectF>

#include <array>
#include <cstddef>
#include <vector>

namespace tarvik {

// The glass shader's uniform block after qt_Matrix, byte for byte (std140).
struct GlassUniformBlock {
    float opacity;
    float ndcYUp;
    float elementCount;
    float lensStrength;
    float view[4];
    float misc[4];
    float shadow0[4];
    float shadow1[4];
    float refraction[4];
    float ringDist[4];
    float ringOpacity[4];
    float ring4[4];
    float face[4];
    float tint[4];
    float bleed0[4];
    float bleed1[4];
    float aberration[4];
    float highlight[4];
    float highlight2[4];
    float highlightA[4];
    float highlightB[4];
    float colorMatrix[5][4];
    float elementRect[64][4];
    float elementInfo[64][4];
    float elementAtlas[64][4];
};
static_assert(offsetof(GlassUniformBlock, view) == 16);
static_assert(offsetof(GlassUniformBlock, colorMatrix) == 288);
static_assert(offsetof(GlassUniformBlock, elementRect) == 368);
static_assert(sizeof(GlassUniformBlock) == 368 + 3 * 1024);

namespace glass_uniforms {
// Where the block starts in the shader's buffer: after qt_Matrix.
constexpr int kOffset = 64;

struct Frame {
    double pointsPerPixel = 0.5;
    double devicePixelRatio = 2;
    bool ndcYUp = true;
    double lensStrength = 0;
    // Per element: its field's place in the atlas (an empty rect: none yet).
    std::vector<QRectF> atlas;
};

// Every value made safe for the shader: NaN and infinity become the standard block's
// value, radii, heights and opacities are kept non-negative.
GlassUniformBlock pack(const GlassTree& tree, const Frame& frame);
} // namespace glass_uniforms

} // namespace tarvik

#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvik {

// The lens's parameters and the template of its uniform block.
struct LiquidGlass {
    // Byte for byte what "liquidGlassEffect" reads after qt_Matrix and qt_Opacity
    // (std140: float2 on 8 bytes, float4 on 16).
    struct ShaderUniforms {
        std::array<float, 2> resolution{0, 0};
        float contentsScale = 0;
        float padding0 = 0;
        std::array<float, 2> touchPoint{0, 0};
        float shapeMergeSmoothness = 0;
        float cornerRadius = 0;
        float cornerRoundnessExponent = 2.0f;
        std::array<float, 3> padding1{0, 0, 0};
        std::array<float, 4> materialTint{0, 0, 0, 0};
        float glassThickness = 6.0f;
        float refractiveIndex = 1.1f;
        float dispersionStrength = 15.0f;
        float fresnelDistanceRange = 70.0f;
        float fresnelIntensity = 0.0f;
        float fresnelEdgeSharpness = 0.0f;
        float glareDistanceRange = 30.0f;
        float glareAngleConvergence = 0.1f;
        float glareOppositeSideBias = 1.0f;
        float glareIntensity = 0.1f;
        float glareEdgeSharpness = -0.1f;
        float glareDirectionOffset = -0.78539813f;
        std::int32_t rectangleCount = 0;
        std::array<std::int32_t, 3> padding2{0, 0, 0};
        std::array<std::array<float, 4>, 16> rectangles{};
        std::array<float, 2> lensOriginInCapture{0, 0};
        std::array<float, 2> lensSizeInCapture{1, 1};
    };

    ShaderUniforms shaderUniforms;
    double backgroundTextureSizeCoefficient = 1.1;
    double backgroundTextureScaleCoefficient = 0.8;
    double backgroundTextureBlurRadius = 0;
    // Straight red, green, blue, alpha; replaces materialTint when present.
    std::optional<std::array<float, 4>> tintColor;
    bool shadowOverlay = true;

    static const LiquidGlass& standard();
};

static_assert(sizeof(LiquidGlass::ShaderUniforms) == 400);
static_assert(offsetof(LiquidGlass::ShaderUniforms, contentsScale) == 8);
static_assert(offsetof(LiquidGlass::ShaderUniforms, touchPoint) == 16);
static_assert(offsetof(LiquidGlass::ShaderUniforms, shapeMergeSmoothness) == 24);
static_assert(offsetof(LiquidGlass::ShaderUniforms, cornerRadius) == 28);
static_assert(offsetof(LiquidGlass::ShaderUniforms, cornerRoundnessExponent) == 32);
static_assert(offsetof(LiquidGlass::ShaderUniforms, materialTint) == 48);
static_assert(offsetof(LiquidGlass::ShaderUniforms, glassThickness) == 64);
static_assert(offsetof(LiquidGlass::ShaderUniforms, glareDirectionOffset) == 108);
static_assert(offsetof(LiquidGlass::ShaderUniforms, rectangleCount) == 112);
static_assert(offsetof(LiquidGlass::ShaderUniforms, rectangles) == 128);
static_assert(offsetof(LiquidGlass::ShaderUniforms, lensOriginInCapture) == 384);
static_assert(offsetof(LiquidGlass::ShaderUniforms, lensSizeInCapture) == 392);

// Where the block sits in the material's uniform buffer: after qt_Matrix (64 bytes) and
// qt_Opacity, on the next 16-byte boundary.
inline constexpr std::size_t kLensUniformsOffset = 80;
inline constexpr std::size_t kLensUniformBufferSize = kLensUniformsOffset + sizeof(LiquidGlass::ShaderUniforms);

// What one frame of a lens sends besides the template.
struct LensFrameInputs {
    QSizeF bounds;             // points
    double scale = 2;          // device pixels per point
    std::optional<QPointF> touchPoint;
    double cornerRadius = 0;   // points
    std::vector<QRectF> frames; // points, view's top-left origin; empty means the bounds
    std::array<float, 2> lensOriginInCapture{0, 0};
    std::array<float, 2> lensSizeInCapture{1, 1};
};

// The block for one frame: the template with the frame's values written over it. Sizes,
// the scale and the radius are made safe (non-finite or negative become 0, the scale 2).
LiquidGlass::ShaderUniforms packLensUniforms(const LiquidGlass& glass, const LensFrameInputs& in);

// The lens's placement in its capture, in units of the capture's size: the lens rectangle
// and the capture rectangle in one coordinate space. A capture of no area gives (0, 0)
// and (1, 1).
struct LensPlacement {
    std::array<float, 2> origin{0, 0};
    std::array<float, 2> size{1, 1};
    bool operator==(const LensPlacement&) const = default;
};
LensPlacement lensPlacementInCapture(const QRectF& lens, const QRectF& capture);

// The capture's pixel size: the capture root's size times the window's device pixel ratio
// times the scale coefficient, each side truncated; nullopt when a side comes to 0.
std::optional<QSize> lensCapturePixelSize(const QSizeF& captureSize, double devicePixelRatio, double coefficient);

} // namespace tarvik

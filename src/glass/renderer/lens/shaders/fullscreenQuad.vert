#version 440
// The lens's quad: the item's rectangle, texture coordinates 0...1 across it.
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 0) out vec2 uv;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float qt_pad0;
    float qt_pad1;
    float qt_pad2;
    // The lens block, from offset 80.
    vec2 resolution;
    float contentsScale;
    float pad0;
    vec2 touchPoint;
    float shapeMergeSmoothness;
    float cornerRadius;
    float cornerRoundnessExponent;
    float pad1a;
    float pad1b;
    float pad1c;
    vec4 materialTint;
    float glassThickness;
    float refractiveIndex;
    float dispersionStrength;
    float fresnelDistanceRange;
    float fresnelIntensity;
    float fresnelEdgeSharpness;
    float glareDistanceRange;
    float glareAngleConvergence;
    float glareOppositeSideBias;
    float glareIntensity;
    float glareEdgeSharpness;
    float glareDirectionOffset;
    int rectangleCount;
    int pad2a;
    int pad2b;
    int pad2c;
    vec4 rectangles[16];
    vec2 lensOriginInCapture;
    vec2 lensSizeInCapture;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    uv = qt_VertexTexCoord;
    gl_Position = qt_Matrix * qt_VertexPosition;
}

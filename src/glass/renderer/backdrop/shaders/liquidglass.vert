#version 440

layout(location = 0) in vec4 qt_VertexPosition;

layout(location = 0) out vec2 vPos;
layout(location = 1) out vec2 vUV;
layout(location = 2) flat out vec4 vUVPerPoint;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float ndcYUp;
    float elementCount;
    float lensStrength;
    vec4 view;        // width, height, smooth union, points per device pixel
    vec4 misc;        // highlight smoothness, blur level, backdrop scale, refraction opacity
    vec4 shadow0;     // offset x, offset y, opacity, radius
    vec4 shadow1;     // blur radius, distance offset, height, sdr shadow opacity
    vec4 refraction;  // inner amount, inner height, outer amount, outer height
    vec4 ringDist;    // blur ring distances 0..3
    vec4 ringOpacity; // blur ring opacities 0..3
    vec4 ring4;       // ring 4 distance, ring 4 opacity, sdr gradient 0, sdr gradient 1
    vec4 face;        // black, white, saturation, opacity
    vec4 tint;        // rgb, alpha (0: none)
    vec4 bleed0;      // amount, height, opacity, darken blend
    vec4 bleed1;      // black, white, saturation, blur level
    vec4 aberration;  // amount (0: off), height, offset, angle
    vec4 highlight;   // amount, angle, curvature, height
    vec4 highlight2;  // spread
    vec4 highlightA;
    vec4 highlightB;
    vec4 colorMatrix[5]; // rows r, g, b, a, then the offsets
    vec4 elementRect[64];  // x, y, w, h in points (contents: the field box)
    vec4 elementInfo[64];  // kind (0 box, 1 ellipse, 2 field, -1 hidden), radius, zero, one
    vec4 elementAtlas[64]; // field place in the atlas: u, v, du, dv
};

out gl_PerVertex { vec4 gl_Position; };

// Where a point lies in the window's backdrop picture, from its place on screen, so the
// glass follows its item through every move without a new upload.
vec2 windowUV(vec4 ndc)
{
    return vec2(ndc.x * 0.5 + 0.5, ndcYUp > 0.5 ? 0.5 - ndc.y * 0.5 : 0.5 + ndc.y * 0.5);
}

void main()
{
    vPos = qt_VertexPosition.xy;
    vec4 at = qt_Matrix * qt_VertexPosition;
    vUV = windowUV(at / at.w);
    vec4 ax = qt_Matrix * vec4(1.0, 0.0, 0.0, 0.0);
    vec4 ay = qt_Matrix * vec4(0.0, 1.0, 0.0, 0.0);
    float ys = ndcYUp > 0.5 ? -0.5 : 0.5;
    vUVPerPoint = vec4(ax.x * 0.5, ax.y * ys, ay.x * 0.5, ay.y * ys);
    gl_Position = at;
}

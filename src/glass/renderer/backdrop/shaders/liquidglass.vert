#version 440

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 itemPoint;
layout(location = 2) in vec3 span;

layout(location = 0) out vec2 vPoint;
layout(location = 1) flat out vec3 vSpan;

// The same block as the fragment stage: the two share one buffer.
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float elementCount;
    float lensStrength;
    float smoothness;
    vec4 view;           // width, height, pixels per point, highlight smoothness
    vec4 backdropMap;    // backdrop uv = xy + point * zw
    vec4 refraction;     // inner amount, inner height, outer amount, outer height
    vec4 refraction2;    // distance 0, distance 1, opacity, backdrop scale
    vec4 face;           // black, white, saturation, opacity
    vec4 faceTint;       // rgb, alpha (0: none)
    vec4 shadow;         // offset x, offset y, opacity, blur radius
    vec4 shadow2;        // radius, height, distance offset, amount
    vec4 ringDistance;   // rings 0-3
    vec4 ringOpacity;    // rings 0-3
    vec4 ring4;          // distance 4, opacity 4, blur radius, unused
    vec4 bleed;          // amount, height, opacity, darken blend
    vec4 highlight;      // amount, angle, curvature, height
    vec4 highlight2;     // spread
    vec4 highlightColorA;
    vec4 highlightColorB;
    vec4 aberration;     // amount, height, offset, angle (amount 0: off)
    vec4 captureMap;     // capture uv = xy + point * zw (zw 0: none)
    vec4 turns;          // highlight direction (x, y), the split's turn (cos, sin)
    vec4 derived;        // blur level per unit of ring opacity, highlight width, shadow falloff
    vec4 elements[128];  // per element: rect (x, y, w, h); (kind, radius or zero, slot, one)
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vPoint = itemPoint;
    vSpan = span;
    // Drawn at opacity 0 (its window's capture of what lies beneath glass): no fragment at all.
    gl_Position = qt_Opacity > 0.0 ? qt_Matrix * qt_VertexPosition : vec4(2.0, 2.0, 2.0, 1.0);
}

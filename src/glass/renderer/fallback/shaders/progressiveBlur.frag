#version 440
// The capture blurred by a radius that follows the ramp mask, read from its mip chain.
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float qt_pad0;
    float qt_pad1;
    float qt_pad2;
    vec4 placement;
    vec2 viewSize;
    float maxRadius;
    float pixelsPerPoint;
    float axis;
    float maskLength;
    float pad0;
    float pad1;
};

layout(binding = 1) uniform sampler2D background;
// One texel per mask sample: red the high byte, green the low byte.
layout(binding = 2) uniform sampler2D mask;

float maskSample(int i)
{
    int n = max(int(maskLength), 1);
    vec4 t = texelFetch(mask, ivec2(clamp(i, 0, n - 1), 0), 0);
    return (floor(t.r * 255.0 + 0.5) * 256.0 + floor(t.g * 255.0 + 0.5)) / 65535.0;
}

float strength(vec2 p)
{
    float along = axis < 0.5 ? p.y : p.x;
    float extent = axis < 0.5 ? viewSize.y : viewSize.x;
    float n = max(maskLength, 1.0);
    // One sample per point, centred on its row or column.
    float f = clamp(along / max(extent, 1e-3) * n - 0.5, 0.0, n - 1.0);
    int i = int(floor(f));
    return mix(maskSample(i), maskSample(i + 1), f - float(i));
}

void main()
{
    vec2 p = uv * viewSize;
    float m = strength(p);
    if (m <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec2 t = placement.xy + uv * placement.zw;
    vec2 texels = vec2(textureSize(background, 0));
    float sigma = maxRadius * m * pixelsPerPoint;
    if (sigma < 0.5) {
        fragColor = texture(background, t) * qt_Opacity;
        return;
    }
    // Five taps (the centre and four diagonals half a radius out), each read from the
    // mip level whose texels already average over about the radius.
    float lod = max(log2(sigma) - 0.5, 0.0);
    vec2 step = vec2(0.5 * sigma) / texels;
    // Edges are normalised: taps past the view read its own border, so nothing from
    // outside it darkens or thins the blur.
    vec2 lo = placement.xy + 0.5 / texels;
    vec2 hi = placement.xy + placement.zw - 0.5 / texels;
    vec4 sum = 2.0 * textureLod(background, clamp(t, lo, hi), lod);
    sum += textureLod(background, clamp(t + vec2(step.x, step.y), lo, hi), lod);
    sum += textureLod(background, clamp(t + vec2(-step.x, step.y), lo, hi), lod);
    sum += textureLod(background, clamp(t + vec2(step.x, -step.y), lo, hi), lod);
    sum += textureLod(background, clamp(t + vec2(-step.x, -step.y), lo, hi), lod);
    float total = 6.0;
    fragColor = sum / total * qt_Opacity;
}

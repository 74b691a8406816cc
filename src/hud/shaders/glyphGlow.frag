#version 440
// A glowing glyph of the brightness indicator: the glyph as drawn, softened by `blur`,
// over four soft shadows of the glow colour (radii and strengths per slot), the whole
// brightened by `brighten`. Each shadow is the glyph's coverage averaged over a disk; the
// glyph's layer is mipmapped for it.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;          // of the item, points
    vec4 glowColor;
    vec4 radii;         // points
    vec4 strengths;     // 0...1
    float blur;         // points
    float brighten;
    float pixelRatio;   // texels of the layer per point
};
layout(binding = 1) uniform sampler2D source;

const int kSamples = 12;
const float kGolden = 2.39996323;

// The glyph's coverage averaged over a disk: a few taps on a spiral, each read from the
// mipmap level whose texels are about as wide as the gaps between taps, so no tap shows.
float coverage(vec2 uv, float radius)
{
    if (radius <= 0.0)
        return texture(source, uv).a;
    // The layer maps one to one onto the screen, so a bias is the level read.
    float lod = max(0.0, log2(radius * pixelRatio / 2.0));
    float sum = 0.0;
    for (int j = 0; j < kSamples; ++j) {
        float r = radius * sqrt((float(j) + 0.5) / float(kSamples));
        float a = float(j) * kGolden;
        sum += texture(source, uv + vec2(cos(a), sin(a)) * r / size, lod).a;
    }
    return sum / float(kSamples);
}

void main()
{
    vec2 uv = qt_TexCoord0;
    vec4 glyph = texture(source, uv);
    if (blur > 0.0) {
        vec2 d = vec2(blur) / size;
        glyph = 0.2 * (glyph + texture(source, uv + vec2(d.x, 0.0)) + texture(source, uv - vec2(d.x, 0.0))
                       + texture(source, uv + vec2(0.0, d.y)) + texture(source, uv - vec2(0.0, d.y)));
    }
    float clear = 1.0;
    for (int k = 0; k < 4; ++k) {
        if (strengths[k] > 0.0)
            clear *= 1.0 - clamp(strengths[k] * coverage(uv, radii[k]) * 2.0, 0.0, 1.0);
    }
    float halo = (1.0 - clear) * glowColor.a;
    vec4 color = glyph + vec4(glowColor.rgb, 1.0) * halo * (1.0 - glyph.a);
    color.rgb = min(color.rgb + brighten * color.a, vec3(color.a));
    fragColor = color * qt_Opacity;
}

#version 440
// Draws a white symbol in one colour, keeping its coverage. `thicken` (in points) widens
// its strokes for heavier weights; `blur` (in points) softens it into a shadow.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 tint;
    vec2 texel;
    float thicken;
    float blur;
};
layout(binding = 1) uniform sampler2D source;

float symbolCoverage(vec2 uv)
{
    float c = texture(source, uv).a;
    if (thicken > 0.0) {
        vec2 d = texel * thicken;
        c = max(c, texture(source, uv + vec2(d.x, 0.0)).a);
        c = max(c, texture(source, uv - vec2(d.x, 0.0)).a);
        c = max(c, texture(source, uv + vec2(0.0, d.y)).a);
        c = max(c, texture(source, uv - vec2(0.0, d.y)).a);
        c = max(c, texture(source, uv + d * 0.7071).a);
        c = max(c, texture(source, uv - d * 0.7071).a);
        c = max(c, texture(source, uv + vec2(d.x, -d.y) * 0.7071).a);
        c = max(c, texture(source, uv + vec2(-d.x, d.y) * 0.7071).a);
    }
    return c;
}

void main()
{
    float coverage = 0.0;
    if (blur > 0.0) {
        // A 5 x 5 tent over the blur radius.
        float total = 0.0;
        for (int i = -2; i <= 2; ++i) {
            for (int j = -2; j <= 2; ++j) {
                float w = (3.0 - abs(float(i))) * (3.0 - abs(float(j)));
                coverage += w * symbolCoverage(qt_TexCoord0 + vec2(float(i), float(j)) * texel * blur * 0.5);
                total += w;
            }
        }
        coverage /= total;
    } else {
        coverage = symbolCoverage(qt_TexCoord0);
    }
    fragColor = vec4(tint.rgb * tint.a, tint.a) * coverage * qt_Opacity;
}

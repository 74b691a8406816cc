#version 440
// The brightness label's colour: an elliptical gradient over the label's box, `outer` at
// radius fraction 1 (as wide and tall as the box itself: fraction 0.5 is the ellipse that
// fits it) through `middle` to `inner` at fraction 0.33, centred at `center` (unit point),
// laid on the text's coverage,
// softened by `blur` (points) and brightened by `brighten` as overflowing presses pile up.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 center;
    vec4 outer;
    vec4 middle;
    vec4 inner;
    vec2 size;   // of the item, points
    float blur;  // points
    float brighten;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    float r = length(qt_TexCoord0 - center);
    float t = clamp((1.0 - r) / (1.0 - 0.33), 0.0, 1.0);
    vec4 c = t < 0.5 ? mix(outer, middle, t * 2.0) : mix(middle, inner, t * 2.0 - 1.0);
    float coverage = texture(source, qt_TexCoord0).a;
    if (blur > 0.0) {
        vec2 d = vec2(blur) / size;
        coverage = 0.2 * (coverage + texture(source, qt_TexCoord0 + vec2(d.x, 0.0)).a
                          + texture(source, qt_TexCoord0 - vec2(d.x, 0.0)).a
                          + texture(source, qt_TexCoord0 + vec2(0.0, d.y)).a
                          + texture(source, qt_TexCoord0 - vec2(0.0, d.y)).a);
    }
    float alpha = c.a * coverage;
    fragColor = vec4(min(c.rgb * alpha + brighten * alpha, vec3(alpha)), alpha) * qt_Opacity;
}

#version 440
// The light rising from the bottom of the glass, worked out on a canvas of fixed size that
// is stretched over `area` (item points) and bent by the pull (`unwarp` undoes it). Added onto what lies beneath: the colour comes out
// premultiplied with no alpha, so the usual blend only adds it. The flicker veil takes its
// share of the light away, the outline's mask keeps it inside the glass.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 canvas;
    vec2 itemSize;
    vec4 area;
    float strength;
    float glow;
    float spotSize;
    float fade;
    float haze;
    float veil;
    mat4 unwarp;
};
layout(binding = 1) uniform sampler2D maskSource;

void main()
{
    // Where the pull carried this point from: the light bends with the glass.
    vec2 point = (unwarp * vec4(qt_TexCoord0 * itemSize, 0.0, 1.0)).xy;
    vec2 p = (point - area.xy) / max(area.zw, vec2(1.0)) * canvas;
    // Heights of the canvas: the spot sits at the middle of its bottom edge.
    vec2 q = (p - vec2(0.5 * canvas.x, canvas.y)) / max(canvas.y, 1.0);
    float r2 = q.x * q.x * 0.25 + q.y * q.y;
    float spot = spotSize / (spotSize + r2);
    float core = pow(clamp(spot, 0.0, 1.0), 1.0 / max(glow, 0.01));
    float rise = exp(-(-q.y) / max(fade, 0.01));
    float light = strength * core * rise + haze;
    float kept = light * (1.0 - clamp(veil, 0.0, 1.0));
    float inside = texture(maskSource, qt_TexCoord0).a;
    fragColor = vec4(vec3(clamp(kept, 0.0, 1.0) * inside * qt_Opacity), 0.0);
}

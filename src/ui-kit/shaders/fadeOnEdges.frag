#version 440
// Fades the source out toward two ends along one axis. Each end's fade is an eased
// gradient of 16 linear steps; the 17 step alphas come in r0..r4.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float startFraction;
    float endFraction;
    float horizontal;
    float disabled;
    vec4 r0;
    vec4 r1;
    vec4 r2;
    vec4 r3;
    vec4 r4;
};
layout(binding = 1) uniform sampler2D source;

float ramp(float t)
{
    float steps[17] = float[17](r0.x, r0.y, r0.z, r0.w, r1.x, r1.y, r1.z, r1.w,
                                r2.x, r2.y, r2.z, r2.w, r3.x, r3.y, r3.z, r3.w, r4.x);
    float x = clamp(t, 0.0, 1.0) * 16.0;
    int i = int(floor(x));
    int j = min(i + 1, 16);
    return mix(steps[min(i, 16)], steps[j], x - float(i));
}

void main()
{
    vec4 color = texture(source, qt_TexCoord0);
    float alpha = 1.0;
    if (disabled < 0.5) {
        float p = horizontal > 0.5 ? qt_TexCoord0.x : qt_TexCoord0.y;
        if (startFraction > 0.0 && p < startFraction)
            alpha = ramp(p / startFraction);
        if (endFraction > 0.0 && p > 1.0 - endFraction)
            alpha = min(alpha, ramp((1.0 - p) / endFraction));
    }
    fragColor = color * alpha * qt_Opacity;
}

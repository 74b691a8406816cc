#version 440
// The light of a rounded card, added to what lies below (the output's alpha is 0, so the
// premultiplied blend adds its colour): a thin rim and a sheen fading from the top-leading
// to the bottom-trailing corner, and a blurred diagonal glare band, all inside the card.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float radius;
    float rimAlpha;   // the rim's white at the top-leading corner
    float rimEndAlpha; // and at the bottom-trailing one
    float sheenAlpha; // the sheen's white there
    float glareAlpha;
    vec2 glareCenter;
    float glareLength;
};

float roundedBox(vec2 p, vec2 half_, float r)
{
    vec2 q = abs(p) - half_ + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// A box of half width `a` blurred with a gaussian of deviation `s`, at distance `x`.
float blurredBox(float x, float a, float s)
{
    float k = 1.0 / (s * 1.41421356);
    return 0.5 * (tanh(1.2 * (a - x) * k) + tanh(1.2 * (a + x) * k));
}

void main()
{
    vec2 p = qt_TexCoord0 * size;
    float d = roundedBox(p - size * 0.5, size * 0.5, min(radius, 0.5 * min(size.x, size.y)));
    float inside = clamp(0.5 - d, 0.0, 1.0);
    float t = clamp(dot(p, size) / max(dot(size, size), 1e-3), 0.0, 1.0);
    float rim = min(0.5, clamp(0.75 - abs(d), 0.0, 1.0)) * mix(rimAlpha, rimEndAlpha, t);
    float sheen = inside * sheenAlpha * (1.0 - t);
    // The band, turned a quarter of a half turn: u across it, v along it.
    vec2 g = p - glareCenter;
    float u = (g.x + g.y) * 0.70710678;
    float v = (g.y - g.x) * 0.70710678;
    float glare = inside * glareAlpha * blurredBox(u, 24.0, 28.0) * blurredBox(v, 0.5 * glareLength, 28.0);
    fragColor = vec4(vec3(rim + sheen + glare) * qt_Opacity, 0.0);
}

#version 440
// The volume indicator's row of bars in one pass: capsules, the glow of the lit ones (three
// soft shadows of the lightened bar colour), their hairline rims and sheen. The glow of a
// bar reaches about six bars away, so only those neighbours are visited.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;          // of the item, points
    float margin;       // room for the glow on every side of the row
    float pitch;
    float barWidth;
    float barHeight;
    float barCount;
    float litIndex;
    float warmFrom;
    float redFrom;
    vec4 greyColor;
    vec4 warmColor;
    vec4 redColor;
    vec4 dimColor;
    vec4 greyGlow;
    vec4 warmGlow;
    vec4 redGlow;
};

float capsule(vec2 p, vec2 c)
{
    float r = barWidth * 0.5;
    float h = max(barHeight * 0.5 - r, 0.0);
    vec2 q = vec2(abs(p.x - c.x), max(abs(p.y - c.y) - h, 0.0));
    return length(q) - r;
}

// The normal distribution's cumulative function (a close tanh form; GLSL has no erf).
vec3 phi(vec3 z)
{
    return 0.5 * (1.0 + tanh(0.7978845608 * (z + 0.044715 * z * z * z)));
}

void main()
{
    vec2 p = qt_TexCoord0 * size;
    float top = margin;
    // The three shadows (blur radii 4, 16 and 24 points) as Gaussians of half the radius.
    // A bar's shadow is its coverage under the Gaussian, taken as a rectangle: a vertical
    // share, the same for every bar, times a horizontal one.
    const vec3 sigma = vec3(2.0, 8.0, 12.0);
    vec2 extent = vec2(barWidth, barHeight) * 0.5;
    float dy = p.y - (top + extent.y);
    vec3 vertical = phi((dy + extent.y) / sigma) - phi((dy - extent.y) / sigma);
    bool glows = max(vertical.x, max(vertical.y, vertical.z)) > 0.002;

    float nearest = floor((p.x - margin) / pitch);
    vec4 bar = vec4(0.0);
    vec3 glowRgb = vec3(0.0);
    vec3 shadows = vec3(0.0);
    for (int k = -6; k <= 6; ++k) {
        float i = nearest + float(k);
        if (i < 0.0 || i >= barCount)
            continue;
        bool lit = i <= litIndex;
        // Only the bar at this pitch (or the next one's soft edge) covers this point; the
        // others only cast light.
        if ((k < 0 || k > 1) && (!lit || !glows))
            continue;
        vec2 c = vec2(margin + i * pitch + extent.x, top + extent.y);
        vec4 color = dimColor;
        if (lit) {
            color = i < warmFrom ? greyColor : (i < redFrom ? warmColor : redColor);
            vec4 g = i < warmFrom ? greyGlow : (i < redFrom ? warmGlow : redGlow);
            if (glows) {
                float dx = p.x - c.x;
                vec3 s = (phi((dx + extent.x) / sigma) - phi((dx - extent.x) / sigma)) * vertical;
                glowRgb += g.rgb * (s.x + s.y + s.z);
                shadows += s;
            }
        }
        float d = capsule(p, c);
        float cover = clamp(0.5 - d, 0.0, 1.0);
        if (cover > 0.0) {
            vec3 rgb = color.rgb;
            if (lit) {
                float t = clamp((p.y - top) / barHeight, 0.0, 1.0);
                float rim = clamp(1.0 - abs(d + 0.75) / 0.5, 0.0, 1.0);
                rgb += rim * 0.239 * (1.0 - t);        // dark rim, added, fading down
                rgb -= rim * 0.294 * t;                // light rim, subtracted, fading up
                rgb += 0.227 * (1.0 - t);              // sheen from the top
            }
            bar = vec4(clamp(rgb, 0.0, 1.0) * color.a, color.a) * cover;
        }
    }
    // The three shadows laid over each other.
    vec3 a = clamp(shadows, 0.0, 1.0);
    float glow = 1.0 - (1.0 - a.x) * (1.0 - a.y) * (1.0 - a.z);
    float total = shadows.x + shadows.y + shadows.z;
    vec4 halo = total > 0.0 ? vec4(glowRgb / total, 1.0) * glow : vec4(0.0);
    fragColor = (bar + halo * (1.0 - bar.a)) * qt_Opacity;
}

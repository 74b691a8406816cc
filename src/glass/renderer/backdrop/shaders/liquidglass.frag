#version 440
// One glass surface over its backdrop: the union of its elements as a signed distance d
// (points, negative inside), refracted and blurred near the rim, toned and tinted, lit by
// two highlights and, outside, shadowed. Output is premultiplied.
layout(location = 0) in vec2 vPoint;
// Per quad: the elements that can reach it (first, end) and, deep inside, its depth.
layout(location = 1) flat in vec3 vSpan;
layout(location = 0) out vec4 fragColor;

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

// Which quads this build draws: 0 the rim (everything), 1 the deep inside (no outline,
// no rim effects), 2 beyond the outline (its shadow only). A software rasteriser runs every
// branch of a shader, so each kind of quad gets only the code it needs.
#ifndef GLASS_REGION
#define GLASS_REGION 0
#endif

// Bindings as NativeGlassMaterial's: backdrop, twelve contour fields, capture.
layout(binding = 1) uniform sampler2D backdrop;
layout(binding = 2) uniform sampler2D field0;
layout(binding = 3) uniform sampler2D field1;
layout(binding = 4) uniform sampler2D field2;
layout(binding = 5) uniform sampler2D field3;
layout(binding = 6) uniform sampler2D field4;
layout(binding = 7) uniform sampler2D field5;
layout(binding = 8) uniform sampler2D field6;
layout(binding = 9) uniform sampler2D field7;
layout(binding = 10) uniform sampler2D field8;
layout(binding = 11) uniform sampler2D field9;
layout(binding = 12) uniform sampler2D field10;
layout(binding = 13) uniform sampler2D field11;
layout(binding = 14) uniform sampler2D capture;

// Each distance comes with its gradient (x: d, yz: its gradient), so one pass over the
// elements gives the rim's normal and the offset shadow too.
vec3 boxDistance(vec2 p, vec4 r, float radius)
{
    vec2 w = p - (r.xy + 0.5 * r.zw);
    vec2 s = vec2(w.x < 0.0 ? -1.0 : 1.0, w.y < 0.0 ? -1.0 : 1.0);
    vec2 q = abs(w) - 0.5 * r.zw + vec2(radius);
    float g = max(q.x, q.y);
    vec2 m = max(q, 0.0);
    float l = length(m);
    vec2 grad = g > 0.0 ? m / max(l, 1e-6) : (q.x > q.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0));
    return vec3(l + min(g, 0.0) - radius, s * grad);
}

vec3 ellipseDistance(vec2 p, vec4 r)
{
    vec2 ab = max(0.5 * r.zw, vec2(0.001));
    vec2 q = (p - (r.xy + 0.5 * r.zw)) / ab;
    float l = length(q);
    float m = min(ab.x, ab.y);
    return vec3((l - 1.0) * m, l > 1e-6 ? m * (q / l) / ab : vec2(0.0));
}

// Built once per number of field slots (0, 1, 4, 12): a software rasteriser runs every
// branch of a shader, so a slot that is never sampled must not be in it.
#ifndef FIELD_SLOTS
#define FIELD_SLOTS 12
#endif

// A field's texel: its distance in red, the outline's outward normal in green and blue.
vec4 fieldAt(int slot, vec2 uv)
{
#if FIELD_SLOTS == 0
    return vec4(0.0);
#else
#if FIELD_SLOTS > 1
    if (slot == 1) return texture(field1, uv);
    if (slot == 2) return texture(field2, uv);
    if (slot == 3) return texture(field3, uv);
#endif
#if FIELD_SLOTS > 4
    if (slot == 4) return texture(field4, uv);
    if (slot == 5) return texture(field5, uv);
    if (slot == 6) return texture(field6, uv);
    if (slot == 7) return texture(field7, uv);
    if (slot == 8) return texture(field8, uv);
    if (slot == 9) return texture(field9, uv);
    if (slot == 10) return texture(field10, uv);
    if (slot == 11) return texture(field11, uv);
#endif
    return texture(field0, uv);
#endif
}

vec3 elementDistance(int i, vec2 p)
{
    vec4 r = elements[2 * i];
    vec4 e = elements[2 * i + 1];
    if (e.x < -0.5)
        return vec3(1e6, 0.0, 0.0);
    if (e.x < 0.5)
        return boxDistance(p, r, e.y);
    float zero = e.y;
    vec4 inner = vec4(r.xy + vec2(zero), r.zw - vec2(2.0 * zero));
    if (e.x < 1.5)
        return ellipseDistance(p, inner);
    if (e.z < -0.5)
        return vec3(1e6, 0.0, 0.0); // its field is still on its way
    vec2 size = max(r.zw, vec2(0.001));
    vec2 uv = (p - r.xy) / size;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) {
        vec3 box = boxDistance(p, r, 0.0);
        return vec3(max(box.x, 0.0) + zero, box.yz);
    }
    // The distance's slope is one point a point along the outline's normal, and none where
    // the field holds at either end of its range.
    vec4 f = fieldAt(int(e.z + 0.5), uv);
    vec2 normal = vec2(f.g - 0.5, 0.5 - f.b) * 2.0;
    float sloped = f.r > 0.0 && f.r < 1.0 ? 1.0 : 0.0;
    return vec3(zero - f.r * (zero - e.w), normal * sloped);
}

// The polynomial smooth union; its gradient is the same blend of the two.
vec3 smin(vec3 a, vec3 b, float k)
{
    if (k <= 0.0)
        return a.x < b.x ? a : b;
    float h = clamp(0.5 + 0.5 * (b.x - a.x) / k, 0.0, 1.0);
    return vec3(mix(b.x, a.x, h) - k * h * (1.0 - h), mix(b.yz, a.yz, h));
}

vec3 sceneDistance(vec2 p)
{
    vec3 d = vec3(1e6, 0.0, 0.0);
    int n = min(int(vSpan.y + 0.5), int(elementCount + 0.5));
    float k = min(smoothness, 64.0) * 0.25;
    for (int i = int(vSpan.x + 0.5); i < n; ++i)
        d = smin(d, elementDistance(i, p), k);
    return d;
}

float ringOpacityAt(float d)
{
    float ds[5] = float[5](ringDistance.x, ringDistance.y, ringDistance.z, ringDistance.w, ring4.x);
    float os[5] = float[5](ringOpacity.x, ringOpacity.y, ringOpacity.z, ringOpacity.w, ring4.y);
    if (d <= ds[0])
        return os[0];
    for (int i = 1; i < 5; ++i) {
        if (d <= ds[i]) {
            float span = max(ds[i] - ds[i - 1], 0.0001);
            return mix(os[i - 1], os[i], (d - ds[i - 1]) / span);
        }
    }
    return os[4];
}

// What the window draws beneath the glass, over the wallpaper (both premultiplied).
vec4 backdropAt(vec2 p, float lod)
{
    vec4 wall = textureLod(backdrop, backdropMap.xy + p * backdropMap.zw, lod);
    if (captureMap.z <= 0.0)
        return wall;
    // Beyond its capture the glass's group draws nothing: its edge is not smeared outward.
    vec2 uv = captureMap.xy + p * captureMap.zw;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
        return wall;
    vec4 drawn = textureLod(capture, uv, max(lod - 1.0, 0.0));
    return drawn + wall * (1.0 - drawn.a);
}

// The glass's colour at a point `depth` inside its outline, `n` the outline's normal there.
vec3 glassAt(vec2 p, float depth, vec2 n, float pxPerPt)
{
    vec2 centre = 0.5 * view.xy;
    // Magnified about the centre, then bent along the rim.
    vec2 q = centre + (p - centre) / (1.0 + lensStrength);
    float fi = 1.0 - clamp(depth / max(refraction.y, 0.001), 0.0, 1.0);
    float fo = 1.0 - clamp(depth / max(refraction.w, 0.001), 0.0, 1.0);
    vec2 offset = n * (refraction.x * fi * fi + 0.5 * refraction.z * fo * fo);
    vec2 bent = q + offset * refraction2.z;

    float lod = derived.x * clamp(ringOpacityAt(-depth), 0.0, 1.0);
    vec4 c = backdropAt(bent, lod);
#if GLASS_REGION != 1
    // (Deep inside, the normal is zero: no split, no highlight, no bend.)
    if (aberration.x > 0.0 && aberration.y > 0.0) {
        // The split lives in the rim's band and fades to nothing at its inner edge, the
        // offset with it: a constant offset would fringe the whole face. Its angle turns
        // it from the rim's tangent, so a quarter turn splits along the refraction.
        float band = 1.0 - clamp(depth / aberration.y, 0.0, 1.0);
        if (band > 0.0) {
            vec2 dir = mat2(turns.z, turns.w, -turns.w, turns.z) * n;
            vec2 shift = dir * ((aberration.x * band + aberration.z) * band);
            // Both about the magnified, bent point the other channels come from.
            c.r = backdropAt(bent + shift, lod).r;
            c.b = backdropAt(bent - shift, lod).b;
        }
    }
#endif
    vec3 rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0);

    // Bleed: the rim darkens toward what lies outside.
    if (bleed.y > 0.0 && bleed.z > 0.0) {
        float band = 1.0 - clamp(depth / bleed.y, 0.0, 1.0);
        rgb = mix(rgb, rgb * (1.0 - 0.25 * bleed.w), band * bleed.z * 0.5);
    }

    // The face's levels lift black and cap white, like a veil over what lies beneath.
    vec3 toned = mix(vec3(face.x), vec3(face.y), clamp(rgb, 0.0, 1.0));
    float luma = dot(toned, vec3(0.2126, 0.7152, 0.0722));
    toned = clamp(mix(vec3(luma), toned, face.z), 0.0, 1.0);
    toned = mix(toned, faceTint.rgb, faceTint.a);
    rgb = mix(rgb, toned, clamp(face.w, 0.0, 1.0));

#if GLASS_REGION != 1
    // Two highlights on opposite sides of the rim.
    float rim = 1.0 - smoothstep(0.0, derived.y, depth);
    vec2 dirA = turns.xy;
    float curvature = max(highlight.z, 0.0001);
    float la = pow(max(dot(n, dirA), 0.0), curvature);
    float lb = pow(max(dot(n, -dirA), 0.0), curvature);
    float spread = clamp(highlight2.x, 0.0, 1.0);
    la = mix(la, smoothstep(1.0 - spread, 1.0, la), 0.5);
    lb = mix(lb, smoothstep(1.0 - spread, 1.0, lb), 0.5);
    rgb += highlight.x * rim * (la * highlightColorA.rgb * highlightColorA.a + lb * highlightColorB.rgb * highlightColorB.a);
#endif
    return clamp(rgb, 0.0, 1.0);
}

// Shadow beyond the outline: a soft falloff of the offset outline, black. The offset
// outline's distance is taken along the gradient: exact beside straight edges, off by
// less than the offset squared over the distance at the corners, where it is faint.
float shadowAt(vec3 scene)
{
    if (shadow.z <= 0.0)
        return 0.0;
    float ds = max(scene.x - dot(scene.yz, shadow.xy) - shadow2.z, 0.0);
    return shadow.z * exp(ds * ds * derived.z);
}

void main()
{
    vec2 p = vPoint;
    float pxPerPt = max(view.z, 0.0001);
#if GLASS_REGION == 1
    fragColor = vec4(glassAt(p, vSpan.z, vec2(0.0), pxPerPt), 1.0) * qt_Opacity;
#elif GLASS_REGION == 2
    fragColor = vec4(0.0, 0.0, 0.0, shadowAt(sceneDistance(p))) * qt_Opacity;
#else
    vec3 scene = sceneDistance(p);
    float d = scene.x;
    float coverage = clamp(0.5 - d * pxPerPt, 0.0, 1.0);
    vec2 n = length(scene.yz) > 1e-5 ? normalize(scene.yz) : vec2(0.0);
    float shadowAlpha = coverage < 1.0 ? shadowAt(scene) : 0.0;
    if (coverage <= 0.0) {
        fragColor = vec4(0.0, 0.0, 0.0, shadowAlpha) * qt_Opacity;
        return;
    }
    vec4 glass = vec4(glassAt(p, max(-d, 0.0), n, pxPerPt), 1.0) * coverage;
    vec4 under = vec4(0.0, 0.0, 0.0, shadowAlpha) * (1.0 - coverage);
    fragColor = (glass + under) * qt_Opacity;
#endif
}

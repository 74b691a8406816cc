#version 440

layout(location = 0) in vec2 vPos;
layout(location = 1) in vec2 vUV;
layout(location = 2) flat in vec4 vUVPerPoint;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float ndcYUp;
    float elementCount;
    float lensStrength;
    vec4 view;        // width, height, smooth union, points per device pixel
    vec4 misc;        // highlight smoothness, blur level, backdrop scale, refraction opacity
    vec4 shadow0;     // offset x, offset y, opacity, radius
    vec4 shadow1;     // blur radius, distance offset, height, sdr shadow opacity
    vec4 refraction;  // inner amount, inner height, outer amount, outer height
    vec4 ringDist;    // blur ring distances 0..3
    vec4 ringOpacity; // blur ring opacities 0..3
    vec4 ring4;       // ring 4 distance, ring 4 opacity, sdr gradient 0, sdr gradient 1
    vec4 face;        // black, white, saturation, opacity
    vec4 tint;        // rgb, alpha (0: none)
    vec4 bleed0;      // amount, height, opacity, darken blend
    vec4 bleed1;      // black, white, saturation, blur level
    vec4 aberration;  // amount (0: off), height, offset, angle
    vec4 highlight;   // amount, angle, curvature, height
    vec4 highlight2;  // spread
    vec4 highlightA;
    vec4 highlightB;
    vec4 colorMatrix[5]; // rows r, g, b, a, then the offsets
    vec4 elementRect[64];  // x, y, w, h in points (contents: the field box)
    vec4 elementInfo[64];  // kind (0 box, 1 ellipse, 2 field, -1 hidden), radius, zero, one
    vec4 elementAtlas[64]; // field place in the atlas: u, v, du, dv
};

layout(binding = 1) uniform sampler2D backdrop;
layout(binding = 2) uniform sampler2D fields;

vec2 uvAt(vec2 p)
{
    vec2 d = p - vPos;
    return vUV + vec2(vUVPerPoint.x * d.x + vUVPerPoint.z * d.y, vUVPerPoint.y * d.x + vUVPerPoint.w * d.y);
}

float sdRoundBox(vec2 p, vec4 r, float radius)
{
    vec2 q = abs(p - (r.xy + 0.5 * r.zw)) - 0.5 * r.zw + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

float sdEllipse(vec2 p, vec4 r)
{
    vec2 ab = max(0.5 * r.zw, vec2(0.001));
    vec2 q = (p - (r.xy + 0.5 * r.zw)) / ab;
    float k0 = length(q);
    float k1 = length(q / ab);
    return k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -min(ab.x, ab.y);
}

float sdField(int i, vec2 p)
{
    vec4 r = elementRect[i];
    vec4 info = elementInfo[i];
    vec2 t = (p - r.xy) / max(r.zw, vec2(0.001));
    vec2 outside = max(max(r.xy - p, p - (r.xy + r.zw)), 0.0);
    if (outside.x > 0.0 || outside.y > 0.0)
        return info.z + length(outside);
    vec4 a = elementAtlas[i];
    if (a.z <= 0.0)
        return info.z;
    float red = textureLod(fields, a.xy + t * a.zw, 0.0).r;
    return info.z - red * (info.z - info.w);
}

float smoothUnion(float a, float b, float k)
{
    if (k <= 0.0)
        return min(a, b);
    float h = max(k - abs(a - b), 0.0) / k;
    return min(a, b) - h * h * k * 0.25;
}

float sceneDistance(vec2 p)
{
    float d = 1.0e5;
    int n = int(elementCount);
    for (int i = 0; i < n; ++i) {
        float kind = elementInfo[i].x;
        float e;
        if (kind < -0.5)
            continue;
        else if (kind < 0.5)
            e = sdRoundBox(p, elementRect[i], elementInfo[i].y);
        else if (kind < 1.5)
            e = sdEllipse(p, elementRect[i]);
        else
            e = sdField(i, p);
        d = smoothUnion(d, e, view.z);
    }
    return d;
}

vec3 levels(vec3 c, float black, float white, float saturation)
{
    c = black + c * (white - black);
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    return mix(vec3(l), c, saturation);
}

float ringAt(float d)
{
    float dist[5] = float[5](ringDist.x, ringDist.y, ringDist.z, ringDist.w, ring4.x);
    float opac[5] = float[5](ringOpacity.x, ringOpacity.y, ringOpacity.z, ringOpacity.w, ring4.y);
    if (d <= dist[0])
        return opac[0];
    for (int i = 1; i < 5; ++i) {
        if (d <= dist[i]) {
            float span = dist[i] - dist[i - 1];
            float t = span > 0.0 ? (d - dist[i - 1]) / span : 1.0;
            return mix(opac[i - 1], opac[i], clamp(t, 0.0, 1.0));
        }
    }
    return opac[4];
}

vec3 vibrant(vec4 c)
{
    return clamp(vec3(dot(colorMatrix[0], c), dot(colorMatrix[1], c), dot(colorMatrix[2], c)) + colorMatrix[4].rgb,
                 0.0, 2.0);
}

void main()
{
    vec2 p = vPos;
    // One contour alone (an open notch): its field holds the normal as well.
    bool oneField = int(elementCount) == 1 && elementInfo[0].x > 1.5;
    vec4 texel = vec4(0.0);
    float d;
    if (oneField) {
        vec4 r = elementRect[0];
        vec2 t = (p - r.xy) / max(r.zw, vec2(0.001));
        vec2 outside = max(max(r.xy - p, p - (r.xy + r.zw)), 0.0);
        if (outside.x > 0.0 || outside.y > 0.0 || elementAtlas[0].z <= 0.0) {
            d = elementInfo[0].z + length(outside);
        } else {
            texel = textureLod(fields, elementAtlas[0].xy + t * elementAtlas[0].zw, 0.0);
            d = elementInfo[0].z - texel.r * (elementInfo[0].z - elementInfo[0].w);
        }
    } else {
        d = sceneDistance(p);
    }
    float pxPerPt = 1.0 / max(view.w, 1.0e-3);
    float coverage = clamp(0.5 - d * pxPerPt, 0.0, 1.0);

    float shadow = 0.0;
    // Covered pixels hide the shadow: it is worked out only where it shows.
    float reach = max(shadow0.w + shadow1.x, 1.0);
    // Beyond the shadow's reach the offset shape needs no second look.
    if (shadow0.z > 0.0 && coverage < 1.0 && d - length(shadow0.xy) - max(shadow1.y, 0.0) < reach) {
        float ds = sceneDistance(p - shadow0.xy) - shadow1.y;
        float t = clamp(ds / reach, 0.0, 1.0);
        shadow = shadow0.z * 0.3 * (1.0 - t) * (1.0 - t);
    }
    if (d > 0.0 && shadow1.w > 0.0 && coverage < 1.0) {
        float t = clamp(d / 6.0, 0.0, 1.0);
        shadow = max(shadow, shadow1.w * (1.0 - t) * (1.0 - t));
    }
    if (coverage <= 0.0) {
        fragColor = vec4(0.0, 0.0, 0.0, shadow) * qt_Opacity;
        return;
    }

    vec2 grad;
    if (oneField) {
        grad = vec2(2.0 * texel.g - 1.0, 1.0 - 2.0 * texel.b);
    } else {
        float e = 0.5;
        grad = vec2(sceneDistance(p + vec2(e, 0.0)) - d, sceneDistance(p + vec2(0.0, e)) - d);
    }
    vec2 n = length(grad) > 1.0e-5 ? normalize(grad) : vec2(0.0);
    float depth = max(-d, 0.0);

    // Magnification about the glass centre, then the rim's refraction.
    vec2 centre = 0.5 * view.xy;
    vec2 q = centre + (p - centre) / ((1.0 + lensStrength) * max(misc.z, 1.0e-3));
    float inner = refraction.y > 0.0 ? clamp(1.0 - depth / refraction.y, 0.0, 1.0) : 0.0;
    float outer = refraction.w > 0.0 ? clamp(1.0 - depth / refraction.w, 0.0, 1.0) : 0.0;
    vec2 offset = n * (refraction.x * inner * inner + refraction.z * outer * outer) * misc.w;
    vec2 uv = uvAt(q + offset);

    vec3 sharp = textureLod(backdrop, uv, 0.0).rgb;
    vec3 col = sharp;
    if (misc.y > 0.0)
        col = mix(sharp, textureLod(backdrop, uv, misc.y).rgb, clamp(ringAt(d), 0.0, 1.0));
    if (aberration.x > 0.0 && aberration.y > 0.0) {
        float band = clamp(1.0 - depth / aberration.y, 0.0, 1.0);
        float c = cos(aberration.w), s = sin(aberration.w);
        vec2 dir = vec2(c * n.x - s * n.y, s * n.x + c * n.y) * (aberration.x * band + aberration.z);
        col.r = textureLod(backdrop, uvAt(q + offset + dir), 0.0).r;
        col.b = textureLod(backdrop, uvAt(q + offset - dir), 0.0).b;
    }

    // The rim takes in what lies just outside it.
    if (bleed0.z > 0.0 && bleed0.y > 0.0) {
        float band = clamp(1.0 - depth / bleed0.y, 0.0, 1.0);
        vec3 outside = textureLod(backdrop, uvAt(p + n * (depth + 0.5 * bleed0.y)), bleed1.w).rgb;
        outside = levels(outside, bleed1.x, bleed1.y, bleed1.z);
        vec3 bled = mix(col + outside * 0.5, min(col, outside), clamp(bleed0.w, 0.0, 1.0));
        col = mix(col, bled, band * band * bleed0.z * clamp(abs(bleed0.x) / 20.0, 0.0, 1.0));
    }

    vec3 faced = levels(col, face.x, face.y, face.z);
    faced = mix(faced, tint.rgb, tint.a);
    col = mix(col, faced, clamp(face.w, 0.0, 1.0));

    if (ring4.z < ring4.w) {
        float g = smoothstep(ring4.z, ring4.w, d);
        col *= 1.0 - 0.2 * g;
    }

    for (int k = 0; k < 2; ++k) {
        float angle = highlight.y + float(k) * 3.14159265;
        vec2 dir = vec2(cos(angle), -sin(angle));
        float facing = max(dot(n, dir), 0.0);
        float spread = clamp(highlight2.x, 0.02, 1.0);
        facing = clamp((facing - (1.0 - spread)) / spread, 0.0, 1.0);
        float width = max(highlight.w, 0.25) + 0.15 * misc.x;
        float rim = exp(-depth / width);
        float amount = highlight.x * pow(facing, max(highlight.z, 0.01)) * rim;
        vec4 hc = k == 0 ? highlightA : highlightB;
        col += vibrant(hc) * hc.a * amount;
    }

    vec4 glass = vec4(clamp(col, 0.0, 1.0), 1.0) * coverage;
    fragColor = (glass + vec4(0.0, 0.0, 0.0, shadow) * (1.0 - coverage)) * qt_Opacity;
}

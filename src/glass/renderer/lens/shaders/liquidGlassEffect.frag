#version 440
// A glass pill over the capture of what lies beneath it: refraction and dispersion in a
// rim band, fresnel and glare light, the tint, and a soft multiplied shadow under the top
// edge. Output is premultiplied.
layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float qt_pad0;
    float qt_pad1;
    float qt_pad2;
    // The lens block, from offset 80.
    vec2 resolution;
    float contentsScale;
    float pad0;
    vec2 touchPoint;
    float shapeMergeSmoothness;
    float cornerRadius;
    float cornerRoundnessExponent;
    float pad1a;
    float pad1b;
    float pad1c;
    vec4 materialTint;
    float glassThickness;
    float refractiveIndex;
    float dispersionStrength;
    float fresnelDistanceRange;
    float fresnelIntensity;
    float fresnelEdgeSharpness;
    float glareDistanceRange;
    float glareAngleConvergence;
    float glareOppositeSideBias;
    float glareIntensity;
    float glareEdgeSharpness;
    float glareDirectionOffset;
    int rectangleCount;
    int pad2a;
    int pad2b;
    int pad2c;
    vec4 rectangles[16];
    vec2 lensOriginInCapture;
    vec2 lensSizeInCapture;
};

layout(binding = 1) uniform sampler2D background;

// The corner's norm: circular at exponent 2, squarer above.
float cornerNorm(vec2 v)
{
    float n = max(cornerRoundnessExponent, 1.0);
    if (abs(n - 2.0) < 1e-3)
        return length(v);
    return pow(pow(v.x, n) + pow(v.y, n), 1.0 / n);
}

float roundedBoxDistance(vec2 p, vec4 rect, float radius)
{
    vec2 halfSize = rect.zw * 0.5;
    vec2 centre = rect.xy + halfSize;
    float r = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p - centre) - halfSize + vec2(r);
    return cornerNorm(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
}

// The outward normal of the same box (the corner's direction, else the nearer side's).
vec2 roundedBoxNormal(vec2 p, vec4 rect, float radius)
{
    vec2 halfSize = rect.zw * 0.5;
    vec2 d = p - (rect.xy + halfSize);
    float r = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(d) - halfSize + vec2(r);
    vec2 s = vec2(d.x < 0.0 ? -1.0 : 1.0, d.y < 0.0 ? -1.0 : 1.0);
    if (q.x > 0.0 && q.y > 0.0)
        return s * normalize(q);
    return q.x > q.y ? vec2(s.x, 0.0) : vec2(0.0, s.y);
}

float smoothUnion(float a, float b, float k)
{
    float h = clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return mix(b, a, h) - k * h * (1.0 - h);
}

float shapeDistance(vec2 p)
{
    int count = clamp(rectangleCount, 0, 16);
    if (count == 0)
        return 1e6;
    float k = max(shapeMergeSmoothness * max(cornerRadius, 1.0), 1e-3);
    float d = roundedBoxDistance(p, rectangles[0], cornerRadius);
    for (int i = 1; i < 16; ++i) {
        if (i >= count)
            break;
        d = smoothUnion(d, roundedBoxDistance(p, rectangles[i], cornerRadius), k);
    }
    return d;
}

// Coverage of a shape blurred by sigma, from its signed distance.
float softCoverage(float d, float sigma)
{
    return 1.0 - smoothstep(-2.0 * sigma, 2.0 * sigma, d);
}

vec4 sampleBackground(vec2 pointInView, vec2 viewSize)
{
    vec2 t = lensOriginInCapture + pointInView / max(viewSize, vec2(1.0)) * lensSizeInCapture;
    return texture(background, clamp(t, vec2(0.0), vec2(1.0)));
}

void main()
{
    float scale = max(contentsScale, 1e-3);
    vec2 viewSize = resolution / scale;
    vec2 p = uv * viewSize;

    float d = shapeDistance(p);
    float coverage = clamp(0.5 - d * scale, 0.0, 1.0);
    if (coverage <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }

    vec2 normal;
    if (rectangleCount <= 1) {
        normal = roundedBoxNormal(p, rectangles[0], cornerRadius);
    } else {
        float e = 0.5;
        vec2 gradient = vec2(shapeDistance(p + vec2(e, 0.0)) - shapeDistance(p - vec2(e, 0.0)),
                             shapeDistance(p + vec2(0.0, e)) - shapeDistance(p - vec2(0.0, e)));
        normal = length(gradient) > 1e-5 ? normalize(gradient) : vec2(0.0);
    }
    float inside = max(-d, 0.0);

    // Refraction: a rounded rim of the glass's thickness bends the view outwards, most at
    // the edge; dispersion spreads the channels along the same normal.
    float rim = max(glassThickness, 0.0) * 3.0;
    float bend = rim > 0.0 ? pow(1.0 - clamp(inside / rim, 0.0, 1.0), 2.0) : 0.0;
    float strength = max(refractiveIndex - 1.0, 0.0) * max(glassThickness, 0.0) * 10.0 * bend;
    vec2 offset = normal * strength;
    float spread = clamp(dispersionStrength, 0.0, 100.0) * 0.004;
    vec4 colour;
    colour.r = sampleBackground(p + offset * (1.0 + spread), viewSize).r;
    vec4 middle = sampleBackground(p + offset, viewSize);
    colour.g = middle.g;
    colour.b = sampleBackground(p + offset * (1.0 - spread), viewSize).b;
    colour.a = middle.a;

    // Tint over the glass (straight colour, mixed by its alpha).
    colour.rgb = mix(colour.rgb, materialTint.rgb * colour.a, clamp(materialTint.a, 0.0, 1.0));

    // Fresnel: a brighter band along the rim.
    if (fresnelIntensity > 0.0 && fresnelDistanceRange > 0.0) {
        float f = pow(1.0 - clamp(inside / fresnelDistanceRange, 0.0, 1.0), exp(fresnelEdgeSharpness));
        colour.rgb += vec3(fresnelIntensity * f);
    }

    // Glare: light from one direction on the rim, and its reflection opposite.
    if (glareIntensity > 0.0 && glareDistanceRange > 0.0) {
        vec2 towards = vec2(cos(glareDirectionOffset), sin(glareDirectionOffset));
        float facing = dot(normal, towards);
        float side = facing >= 0.0 ? facing : -facing * glareOppositeSideBias;
        float angular = pow(clamp(side, 0.0, 1.0), 1.0 + 20.0 * clamp(glareAngleConvergence, 0.0, 1.0));
        float radial = pow(1.0 - clamp(inside / glareDistanceRange, 0.0, 1.0), exp(-glareEdgeSharpness * 4.0) * 4.0);
        colour.rgb += vec3(glareIntensity * angular * radial);
        colour.a = max(colour.a, glareIntensity * angular * radial);
    }

    // The shadow overlay, multiplied: a ring 1.75 pt above and below the top and bottom
    // edges, dropped 5.5 pt and blurred by 3.5 pt, at 20 %.
    vec2 q = p - vec2(0.0, 5.5);
    vec4 outerRect = vec4(-1.0, -1.75, viewSize.x + 2.0, viewSize.y + 3.5);
    vec4 innerRect = vec4(0.0, 1.75, viewSize.x, max(viewSize.y - 3.5, 0.0));
    float outer = softCoverage(roundedBoxDistance(q, outerRect, outerRect.w * 0.5), 1.75);
    float innerCover = softCoverage(roundedBoxDistance(q, innerRect, innerRect.w * 0.5), 1.75);
    float ring = clamp(outer - innerCover, 0.0, 1.0);
    colour.rgb *= 1.0 - 0.2 * ring;
    // Where the capture is clear the shadow still shows.
    colour.a = max(colour.a, 0.2 * ring);

    fragColor = colour * coverage * qt_Opacity;
}

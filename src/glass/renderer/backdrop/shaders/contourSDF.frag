#version 440

layout(location = 0) in vec2 vPixel;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pad0;
    float pad1;
    float pad2;
    vec2 origin;
    vec2 clipMin;
    vec2 clipMax;
    float pointsPerPixel;
    float zeroValueDistance;
    float inverseRange;
    uint pointCount;
    uint width;
    uint height;
    uint bytesPerRow;
    float ovalization;
    float boxBlend;
    uint boxCount;
    uint limitNormals;
    uint chunkCount;
    uint chunkSize;
    float normalDepth;
    vec4 poly[256];
    vec4 chunks[64];
    vec4 boxes[16];
};

vec2 polyPoint(uint i)
{
    vec4 pair = poly[i >> 1];
    return (i & 1u) == 0u ? pair.xy : pair.zw;
}

// The exact distance to the flattened outline and the non-zero winding rule that the CPU
// path fills with. A chunk is skipped when it can neither hold a nearer edge nor cross
// the ray to the right of the pixel.
void main()
{
    vec2 p = origin + floor(vPixel) * pointsPerPixel;
    float best = 1e30;
    vec2 nearest = p;
    int winding = 0;
    for (uint c = 0u; c < chunkCount; ++c) {
        vec4 box = chunks[c];
        vec2 outside = max(box.xy - p, max(vec2(0.0), p - box.zw));
        bool crosses = p.y >= box.y && p.y <= box.w && box.z >= p.x;
        if (dot(outside, outside) >= best && !crosses)
            continue;
        uint first = c * chunkSize;
        uint last = min(first + chunkSize, pointCount - 1u);
        vec2 a = polyPoint(first);
        for (uint i = first; i < last; ++i) {
            vec2 b = polyPoint(i + 1u);
            vec2 ab = b - a;
            float len2 = dot(ab, ab);
            float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
            vec2 q = a + ab * t;
            vec2 pq = p - q;
            float dist2 = dot(pq, pq);
            if (dist2 < best) {
                best = dist2;
                nearest = q;
            }
            float side = ab.x * (p.y - a.y) - ab.y * (p.x - a.x);
            if (a.y <= p.y && b.y > p.y && side > 0.0)
                ++winding;
            else if (a.y > p.y && b.y <= p.y && side < 0.0)
                --winding;
            a = b;
        }
    }
    float outwards = winding != 0 ? -1.0 : 1.0;
    float d = sqrt(best) * outwards;
    vec2 away = p - nearest;
    float len = length(away);
    vec2 n = len > 1e-6 ? away / len * outwards : vec2(0.0);
    float red = clamp((zeroValueDistance - d) * inverseRange, 0.0, 1.0);
    fragColor = vec4(red, clamp(0.5 + 0.5 * n.x, 0.0, 1.0), clamp(0.5 - 0.5 * n.y, 0.0, 1.0), 1.0);
}

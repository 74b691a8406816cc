#version 440

layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 pixelCoord;

layout(location = 0) out vec2 vPixel;

// The 80-byte contour uniforms sit verbatim at offset 80, then the polygon (two points
// per vec4), the chunk boxes and the element boxes.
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

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vPixel = pixelCoord;
    gl_Position = qt_Matrix * qt_VertexPosition;
}

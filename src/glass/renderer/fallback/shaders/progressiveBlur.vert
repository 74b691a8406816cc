#version 440
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec2 qt_VertexTexCoord;
layout(location = 0) out vec2 uv;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float qt_pad0;
    float qt_pad1;
    float qt_pad2;
    vec4 placement;
    vec2 viewSize;
    float maxRadius;
    float pixelsPerPoint;
    float axis;
    float maskLength;
    float pad0;
    float pad1;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    uv = qt_VertexTexCoord;
    gl_Position = qt_Matrix * qt_VertexPosition;
}

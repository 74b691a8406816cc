#version 440
// The editor sheet's darkening: black from the top centre, in an ellipse reaching half the
// sheet's width and height, full up to 15 % of the way and then fading along a circular
// ease-in to nothing at its edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float strength;
};

void main()
{
    vec2 q = (qt_TexCoord0 - vec2(0.5, 0.0)) * 2.0;
    float f = clamp((length(q) - 0.15) / 0.85, 0.0, 1.0);
    float alpha = strength * sqrt(max(0.0, 1.0 - f * f));
    fragColor = vec4(0.0, 0.0, 0.0, alpha) * qt_Opacity;
}

#version 440
// Premultiplied colour with alpha 0: blended as premultiplied, it adds onto what lies
// beneath, which stands in for a dodge of the glow onto the notch.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float strength;
    float bloom;
    vec4 gain;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D bloomSource;

void main()
{
    vec4 c = texture(source, qt_TexCoord0) + bloom * texture(bloomSource, qt_TexCoord0);
    vec3 boosted = min(c.rgb * gain.rgb, vec3(1.0));
    fragColor = vec4(boosted * strength * qt_Opacity, 0.0);
}

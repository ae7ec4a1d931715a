#version 440

layout(location = 0) in vec2 qt_TexCoord0;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    bool opacityMaskInvert;
};

layout(binding = 1) uniform sampler2D iSource;
layout(binding = 2) uniform sampler2D opacityMaskSource;

void main()
{
    float mask = texture(opacityMaskSource, qt_TexCoord0).a;
    if (opacityMaskInvert)
        mask = 1.0 - mask;
    // Colours are premultiplied, so scaling all four channels fades the texel.
    fragColor = texture(iSource, qt_TexCoord0) * mask * qt_Opacity;
}

#version 440

layout(location = 0) in vec2 qt_TexCoord0;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    bool opacityMaskInvert;
    bool ownMask;
    float radius;
    vec2 itemSize;
};

layout(binding = 1) uniform sampler2D iSource;
layout(binding = 2) uniform sampler2D opacityMaskSource;

// Coverage of the rounded rectangle that fills the item, with a pixel of
// smoothing at its edge, as an antialiased Rectangle draws it.
float roundedRectangle()
{
    vec2 halfSize = itemSize * 0.5;
    float corner = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(qt_TexCoord0 * itemSize - halfSize) - halfSize + vec2(corner);
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
    return clamp(0.5 - outside, 0.0, 1.0);
}

void main()
{
    float mask = ownMask ? texture(opacityMaskSource, qt_TexCoord0).a : roundedRectangle();
    if (opacityMaskInvert)
        mask = 1.0 - mask;
    // Colours are premultiplied, so scaling all four channels fades the texel.
    fragColor = texture(iSource, qt_TexCoord0) * mask * qt_Opacity;
}

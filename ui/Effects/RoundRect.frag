#version 440

layout(location = 0) in vec2 qt_TexCoord0;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 fillColor;
    vec4 borderColor;
    float borderWidth;
    float radius;
    vec2 itemSize;
};

// Coverage of the rounded rectangle of halfSize whose top left corner is at
// the origin, with a pixel of smoothing at its edge, as an antialiased
// Rectangle draws it.
float coverage(vec2 p, vec2 halfSize, float corner)
{
    vec2 q = abs(p - halfSize) - halfSize + vec2(corner);
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
    return clamp(0.5 - outside, 0.0, 1.0);
}

void main()
{
    vec2 halfSize = itemSize * 0.5;
    float corner = min(radius, min(halfSize.x, halfSize.y));
    vec2 p = qt_TexCoord0 * itemSize;
    float outer = coverage(p, halfSize, corner);
    float inner = coverage(p - vec2(borderWidth), halfSize - vec2(borderWidth), max(corner - borderWidth, 0.0));
    // Colours are premultiplied: the border shows where the inside ends.
    fragColor = mix(borderColor, fillColor, inner) * outer * qt_Opacity;
}

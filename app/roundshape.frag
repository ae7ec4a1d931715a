#version 440

layout(location = 0) in vec2 vFromCentre;
// Half width, half height, radius, border width.
layout(location = 1) in vec4 vShape;
// Premultiplied.
layout(location = 2) in vec4 vFill;
layout(location = 3) in vec4 vBorder;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

// Coverage of the rounded rectangle of halfSize around the centre, with a
// pixel of smoothing at its edge, as an antialiased Rectangle draws it.
float coverage(vec2 p, vec2 halfSize, float corner)
{
    vec2 q = abs(p) - halfSize + vec2(corner);
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - corner;
    return clamp(0.5 - outside, 0.0, 1.0);
}

void main()
{
    vec2 halfSize = vShape.xy;
    float corner = min(vShape.z, min(halfSize.x, halfSize.y));
    float borderWidth = vShape.w;
    float outer = coverage(vFromCentre, halfSize, corner);
    float inner = coverage(vFromCentre, halfSize - vec2(borderWidth), max(corner - borderWidth, 0.0));
    // The border shows where the inside ends.
    fragColor = mix(vBorder, vFill, inner) * outer * qt_Opacity;
}

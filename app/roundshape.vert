#version 440

layout(location = 0) in vec4 position;
layout(location = 1) in vec2 fromCentre;
layout(location = 2) in vec4 shape;
layout(location = 3) in vec4 fill;
layout(location = 4) in vec4 border;

layout(location = 0) out vec2 vFromCentre;
layout(location = 1) out vec4 vShape;
layout(location = 2) out vec4 vFill;
layout(location = 3) out vec4 vBorder;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vFromCentre = fromCentre;
    vShape = shape;
    vFill = fill;
    vBorder = border;
    gl_Position = qt_Matrix * position;
}

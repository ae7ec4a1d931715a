import QtQuick

// A rectangle with rounded corners and an optional border, worked out by a
// shader on one quad. A small round shape drawn as a Rectangle takes a few
// hundred triangles, which a software OpenGL pays at every frame; use it for
// the small round shapes a view repeats (pictures, badges).
ShaderEffect {
    // The shader's inputs; the shader reads them by name.
    property color fillColor: "white"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real radius: 0
    readonly property size itemSize: Qt.size(width, height)

    vertexShader: "qrc:///ui/Effects/RoundRect.vert.qsb"
    fragmentShader: "qrc:///ui/Effects/RoundRect.frag.qsb"
}

import QtQuick

// Shows `source` only where `opacityMaskSource` is opaque (or, inverted,
// only where it is clear). Without a mask item the mask is a rectangle with
// rounded corners of `radius`, which the shader works out itself, so that
// no layer is drawn for it at every frame.
Item {
    id: root

    // The item whose pixels are shown; it must provide a texture (an
    // Image, or any item with layer.enabled).
    property Item source: null
    // The item whose alpha channel masks the source; null: the rounded
    // rectangle.
    property Item opacityMaskSource: null
    property bool opacityMaskInvert: false
    property int radius: 5

    ShaderEffect {
        readonly property Item iSource: root.source
        // Read only with a mask item; the source stands in for the sampler.
        readonly property Item opacityMaskSource: root.opacityMaskSource ?? root.source
        readonly property bool opacityMaskInvert: root.opacityMaskInvert
        readonly property bool ownMask: root.opacityMaskSource !== null
        readonly property real radius: root.radius
        readonly property size itemSize: Qt.size(width, height)

        anchors.fill: parent
        vertexShader: "qrc:///ui/Effects/OpacityMask.vert.qsb"
        fragmentShader: "qrc:///ui/Effects/OpacityMask.frag.qsb"
    }
}

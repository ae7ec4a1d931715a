import QtQuick

// Shows `source` only where `opacityMaskSource` is opaque (or, inverted,
// only where it is clear). The default mask is a rectangle with rounded
// corners, so by default the source gets rounded corners.
Item {
    id: root

    // The item whose pixels are shown; it must provide a texture (an
    // Image, or any item with layer.enabled).
    property Item source: null
    // The item whose alpha channel masks the source.
    property var opacityMaskSource: defaultMask
    property bool opacityMaskInvert: false
    property int radius: 5

    Rectangle {
        id: defaultMask

        anchors.fill: parent
        radius: root.radius
        // Drawn only into its layer, which the shader reads.
        visible: false
        layer.enabled: true
    }

    ShaderEffect {
        readonly property Item iSource: root.source
        readonly property var opacityMaskSource: root.opacityMaskSource
        readonly property bool opacityMaskInvert: root.opacityMaskInvert

        anchors.fill: parent
        vertexShader: "qrc:///ui/Effects/OpacityMask.vert.qsb"
        fragmentShader: "qrc:///ui/Effects/OpacityMask.frag.qsb"
    }
}

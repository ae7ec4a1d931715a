import QtQuick

// The tip of a control, made the first time it shows and then kept: its
// document brings Qt Quick Controls, which a screen of plain controls (the
// sign-in screen) would otherwise wait for before its first frame. By
// address, so that the control's document does not load it.
Loader {
    id: tipLoader

    property bool shown: false
    property string text: ""

    // The tip shows beside the loader, which takes the control's place.
    anchors.fill: parent
    active: false
    source: "qrc:///ui/Components/ToolTip.qml"

    onShownChanged: {
        if (shown)
            active = true
    }

    Binding { target: tipLoader.item; property: "text"; value: tipLoader.text }
    Binding { target: tipLoader.item; property: "visible"; value: tipLoader.shown }
}

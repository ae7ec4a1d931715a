import QtQuick
import Styles
import Components as Components
import zuv.settings

// The microphone volume slider with what the microphone hears drawn as a bar
// over its track, under the handle.
Components.Slider {
    id: microphoneSlider

    // The last level the microphone tester reported, 0 to 1.
    property real microphoneLevel: 0

    Rectangle {
        objectName: "levelBar"
        parent: microphoneSlider.background
        x: 1
        y: 1
        width: microphoneSlider.microphoneLevel * (parent.width - 2)
        height: parent.height - 2
        radius: 3
        color: CurrentStyle.object.basics.successColor

        Behavior on width {
            enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
            NumberAnimation { duration: 75; easing.type: Easing.InOutQuad }
        }
    }
}

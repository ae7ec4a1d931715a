pragma ComponentBehavior: Bound

import QtQuick
import Styles
import zuv.objects 1.0
import zuv.calls
import Components as Components

// The DTMF keys of one call: each key clicked or typed is played on the call
// and added to the display line. Another selected call closes the pad.
Components.Popup {
    id: dialPad

    // The zuv::call that plays the keys.
    required property ZUVCall call
    property string pressedKeys: ""
    readonly property var keys: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"]

    function press(key) {
        if (!call || keys.indexOf(key) < 0)
            return
        pressedKeys += key
        call.playDtmf(key)
    }

    objectName: "dialPad"
    title: qsTr("Dial pad")

    onAboutToShow: pressedKeys = ""

    Connections {
        target: ZUVCalls
        function onSelectedCallChanged() {
            dialPad.close()
        }
    }

    Column {
        spacing: 12

        // Catches the keys typed while the pad is open.
        Item {
            id: keyCatcher
            width: keyGrid.width
            height: 0
            focus: true
            Keys.onPressed: event => {
                if (dialPad.keys.indexOf(event.text) >= 0) {
                    dialPad.press(event.text)
                    event.accepted = true
                }
            }
        }

        Components.Label {
            objectName: "pressedKeys"
            width: keyGrid.width
            height: 28
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.NoWrap
            elide: Text.ElideLeft
            text: dialPad.pressedKeys
            font.pixelSize: 20
            color: dialPad.style.defaultTextColor
        }

        Grid {
            id: keyGrid
            columns: 3
            spacing: 10

            Repeater {
                model: dialPad.keys

                Components.RectButton {
                    required property string modelData
                    objectName: "key_" + modelData
                    width: 56
                    height: 44
                    text: modelData
                    fontPixelSize: 18
                    style: CurrentStyle.object.button2
                    onClicked: {
                        dialPad.press(modelData)
                        keyCatcher.forceActiveFocus()
                    }
                }
            }
        }
    }
}

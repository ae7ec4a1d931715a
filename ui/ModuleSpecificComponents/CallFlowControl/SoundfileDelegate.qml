import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.routing

// One sound of a switch as a choice of a destination, with its play button.
Rectangle {
    id: soundfileDelegate

    required property ZUVCfcSound listItem
    // The destination's sound; the rows of one tab form one exclusive group through it.
    property ZUVCfcSound selectedSound: null
    readonly property bool isSelected: selectedSound !== null && listItem !== null && selectedSound.id === listItem.id
    readonly property alias radioButton: radioButton
    readonly property alias playButton: playButton
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal chosen()
    signal playClicked()

    implicitHeight: 48
    radius: __style.radius
    color: __style.backgroundNormalColor

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        spacing: 12

        Components.RadioButton {
            id: radioButton
            objectName: "radioButton"
            Layout.fillWidth: true
            enabled: soundfileDelegate.enabled
            text: soundfileDelegate.listItem?.name ?? ""
            checked: soundfileDelegate.isSelected
            // The selection decides; a click only asks for it.
            onClicked: {
                radioButton.checked = Qt.binding(() => soundfileDelegate.isSelected)
                if (!soundfileDelegate.isSelected)
                    soundfileDelegate.chosen()
            }
        }

        Components.ToolButton {
            id: playButton
            objectName: "playButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            style: CurrentStyle.object.toolButton2
            enabled: soundfileDelegate.enabled && !(soundfileDelegate.listItem?.locked ?? false)
            iconSource: ZUVUtility.getImage("volume_up.svg")
            iconSize: 18
            tip: qsTr("Play")
            onClicked: soundfileDelegate.playClicked()
        }
    }
}

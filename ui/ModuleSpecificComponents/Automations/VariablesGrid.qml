import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import zuv.shell

// The placeholders a template or target may hold; a click copies one, to be
// pasted where the user wants it.
ColumnLayout {
    id: variablesGrid

    readonly property var placeholders: ["$(REMOTE_NUMBER)", "$(REMOTE_NAME)", "$(INCOMING_PSTN_NUMBER)",
                                         "$(INCOMING_DIVERSION_NUMBER)"]

    spacing: 8

    Components.Label {
        text: qsTr("Click to add value to clipboard")
    }

    GridLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 80
        columns: 2
        columnSpacing: 8
        rowSpacing: 8

        Repeater {
            model: variablesGrid.placeholders

            Rectangle {
                id: placeholderCell

                required property string modelData

                objectName: "placeholder_" + modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 8
                color: cellArea.pressed ? CurrentStyle.object.listDelegate.backgroundPressedColor
                     : cellArea.containsMouse ? CurrentStyle.object.listDelegate.backgroundHoveredColor
                     : CurrentStyle.object.module.backgroundColor2

                Text {
                    anchors.centerIn: parent
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.family: Fonts.regular
                    font.pixelSize: 12
                    color: CurrentStyle.object.listDelegate.textNormalColor
                    text: placeholderCell.modelData
                }

                MouseArea {
                    id: cellArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ZUVShell.setClipboardText(placeholderCell.modelData)
                }
            }
        }
    }
}

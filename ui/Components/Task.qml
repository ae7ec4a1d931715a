import QtQuick
import QtQuick.Layouts
import Styles

// A card for an item that can be marked as handled (a voicemail, a missed
// call), with a note kept alongside it.
Item {
    id: task

    property alias name: nameText.text
    property alias subname: subnameText.text
    property alias text: note.text
    property bool readOnly: false
    property string status: ""

    signal saveClicked()
    signal handleClicked()
    signal unhandleClicked()

    implicitHeight: 200

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Text {
                id: nameText
                // A long name is cut at the card's edge.
                Layout.maximumWidth: task.width - 16
                elide: Text.ElideRight
                font.family: Fonts.bold
                font.bold: true
                font.pixelSize: 14
                color: CurrentStyle.object.listDelegate.textNormalColor
            }

            Text {
                id: subnameText
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                elide: Text.ElideRight
                font.family: Fonts.regular
                font.pixelSize: 12
                color: CurrentStyle.object.listDelegate.textDisabledColor
            }
        }

        TextArea {
            id: note
            Layout.fillWidth: true
            Layout.fillHeight: true
            charactersLimit: 255
            placeholderText: qsTr("Note text (optional), characters limit: %1").arg(charactersLimit)
            readOnly: task.readOnly
        }

        Row {
            Layout.alignment: Qt.AlignRight
            layoutDirection: Qt.RightToLeft
            spacing: 8
            visible: !task.readOnly

            RectButton {
                style: CurrentStyle.object.button2
                text: qsTr("Unhandled")
                visible: task.status === "handled"
                onClicked: task.unhandleClicked()
            }

            RectButton {
                text: qsTr("Handled")
                visible: task.status === "" || task.status === "new"
                onClicked: task.handleClicked()
            }

            RectButton {
                text: qsTr("Save")
                onClicked: task.saveClicked()
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Components as Components
import Modules as Modules

// The chat module of the full-screen layout: the room list beside the
// selected room.
Components.Module {
    id: chatsModule

    readonly property alias roomList: roomList
    readonly property alias details: details

    objectName: "chats"
    title: qsTr("Chats")

    content: RowLayout {
        anchors.fill: parent
        spacing: 0

        Modules.Chats {
            id: roomList
            objectName: "chatsList"
            Layout.preferredWidth: 360
            Layout.maximumWidth: 360
            Layout.fillHeight: true
            Layout.topMargin: 6
        }

        Components.HorizontalLine {
            Layout.fillHeight: true
        }

        Modules.ChatDetails {
            id: details
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }
}

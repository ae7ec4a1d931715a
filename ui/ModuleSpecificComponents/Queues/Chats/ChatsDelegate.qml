import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Webchat as Webchat
import zuv.settings
import zuv.contactcentre

// One waiting chat of a queue: the visitor's initials in the row's colour,
// the name, and the button that takes the chat and opens it.
Rectangle {
    id: chatsDelegate

    // The zuv::webchatSession of the row.
    required property ZUVWebchatSession listItem
    required property int index

    readonly property var tabPalette: ["#F3E0CC", "#B4D3D4", "#C6A8A8"]
    // A row on its way out has index -1.
    readonly property string tabColor: tabPalette[Math.max(0, index) % 3]
    readonly property bool __fullscreen: ZUVSettings.selectedUserShared.fullscreenMode ?? false
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    // Takes the chat and shows it in the chat strip's panel.
    function take() {
        if (!listItem)
            return
        listItem.reserve()
        ZUVContactCentre.selectedWebchatSession = listItem
        Components.Shell.globalSignals?.requestWebchatDetails()
    }

    function __writeTabColor() {
        if (listItem)
            listItem.tabColor = tabColor
    }

    height: 48
    color: rowArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor
    radius: __style.radius

    onTabColorChanged: __writeTabColor()
    Component.onCompleted: __writeTabColor()

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 10

        Rectangle {
            objectName: "acronymCircle"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 18
            color: chatsDelegate.tabColor

            Text {
                objectName: "acronym"
                anchors.centerIn: parent
                text: Webchat.Utility.getWebchatSessionAcronym(chatsDelegate.listItem)
                textFormat: Text.PlainText
                font.family: Fonts.medium
                font.pixelSize: 13
                color: "#444444"
            }
        }

        Text {
            objectName: "displayName"
            Layout.fillWidth: true
            text: Webchat.Utility.getWebchatSessionName(chatsDelegate.listItem)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.regular
            font.pixelSize: 14
            color: CurrentStyle.object.module.defaultTextColor
        }

        Components.RoundButton {
            objectName: "takeChatButton"
            size: 32
            dropShadow: false
            style: chatsDelegate.__fullscreen ? CurrentStyle.object.fullscreenButtonStyle
                                              : CurrentStyle.object.defaultButtonStyle
            iconSource: ZUVUtility.getImage("chat.svg")
            iconSize: 18
            onClicked: chatsDelegate.take()
        }
    }
}

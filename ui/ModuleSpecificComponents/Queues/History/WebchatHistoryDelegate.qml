import QtQuick
import zuv.utility 1.0
import Styles
import Components as Components
import zuv.contactcentre
import zuv.objects 1.0
import zuv.contacts

// One web chat of a queue's history: answered or missed, the visitor, the
// agent who took it and when it ended. Only the agent who took the chat may
// open its messages.
Rectangle {
    id: webchatHistoryDelegate

    // The zuv::webchatHistory row shown.
    property ZUVWebchatHistory history: null

    readonly property bool answered: (history?.disposition ?? "") === "ANSWERED"
    readonly property var __agent: history?.assignedAgent ?? null
    readonly property ZUVContact __ownUser: ZUVDirectory.ownUser
    // The directory may hand out a fresh entry for the own user, so the id decides.
    readonly property bool takenByOwnUser: !!__agent && !!__ownUser && __agent.id !== "" && __agent.id === __ownUser.id
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal infoClicked()

    implicitHeight: 60
    radius: __style.radius
    color: hoverArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Row {
        id: contentRow
        anchors {
            left: parent.left
            right: chatButton.left
            leftMargin: 14
            rightMargin: 14
            verticalCenter: parent.verticalCenter
        }
        spacing: 14

        Components.CircleIcon {
            id: dispositionIcon
            objectName: "dispositionIcon"
            anchors.verticalCenter: parent.verticalCenter
            source: ZUVUtility.getImage(webchatHistoryDelegate.answered ? "call_received.svg" : "call_missed.svg")
            color: webchatHistoryDelegate.answered ? CurrentStyle.object.basics.answerColor
                                                   : CurrentStyle.object.basics.errorColor
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: contentRow.width - dispositionIcon.width - contentRow.spacing
            spacing: 2

            Components.SelectableTextLine {
                objectName: "nameText"
                width: parent.width
                font.family: Fonts.regular
                font.pixelSize: 14
                color: webchatHistoryDelegate.__style.textNormalColor
                text: {
                    const name = webchatHistoryDelegate.history?.name ?? ""
                    return name !== "" ? name : qsTr("Missing")
                }
            }

            Text {
                objectName: "agentText"
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Fonts.regular
                font.pixelSize: 12
                color: webchatHistoryDelegate.__style.textNormalColor
                opacity: 0.6
                text: {
                    const agent = webchatHistoryDelegate.__agent
                    if (agent)
                        return agent.name + " " + agent.surname
                    return webchatHistoryDelegate.answered ? qsTr("Missing") : qsTr("Missed chat")
                }
            }

            Components.LabeledIcon {
                objectName: "endedWhen"
                iconSource: ZUVUtility.getImage("chat.svg")
                text: {
                    const ended = webchatHistoryDelegate.history?.endedWhen
                    return ended ? Qt.formatTime(ended, "hh:mm") : ""
                }
                tip: webchatHistoryDelegate.answered ? qsTr("Chat ended") : qsTr("Missed chat")
            }
        }
    }

    Components.ToolButton {
        id: chatButton
        objectName: "chatButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        enabled: webchatHistoryDelegate.takenByOwnUser
        style: CurrentStyle.object.toolButton5
        iconSource: ZUVUtility.getImage("chat.svg")
        iconSize: 20
        tip: qsTr("Show chat")
        onClicked: webchatHistoryDelegate.infoClicked()
    }
}

import QtQuick
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import "Utility.js" as CallerUtility
import zuv.contacts

// Row of a waiting caller: picture, name, the queue's name where asked, the
// time waited and the answer button.
Item {
    id: callerDelegate

    property ZUVQueueCaller caller: null
    property bool showQueueName: false

    // The script as a value: the linter cannot follow its members.
    readonly property var __utility: CallerUtility
    readonly property string callerName: __utility.callerName(caller)
    readonly property string avatarName: __utility.avatarName(caller)
    readonly property string queueName: caller?.queue?.name ?? ""
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    height: 48

    Contacts.Avatar {
        id: picture
        objectName: "callerAvatar"
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        showFrame: false
        cursorShape: Qt.ArrowCursor
        // An unknown caller shows no initials at all, not a placeholder.
        initials: callerDelegate.avatarName === "" ? "" : ZUVAvatarTone.initials(callerDelegate.avatarName)
        // Read once: a later change of the entry's picture shows in new rows only.
        Component.onCompleted: source = callerDelegate.__utility.avatarSource(callerDelegate.caller)
    }

    Column {
        anchors.left: picture.right
        anchors.leftMargin: 10
        anchors.right: answerButton.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter

        Components.SelectableTextLine {
            objectName: "callerName"
            width: parent.width
            height: 16
            text: callerDelegate.callerName
            font.family: Fonts.medium
            font.pixelSize: 13
            color: callerDelegate.__style.textNormalColor
        }

        Components.SelectableTextLine {
            objectName: "callerQueueName"
            width: parent.width
            height: 14
            visible: callerDelegate.showQueueName && callerDelegate.caller?.queue
            text: callerDelegate.queueName
            font.pixelSize: 11
            color: callerDelegate.__style.textNormalColor
            opacity: 0.7
        }

        Components.SelectableTextLine {
            objectName: "callerWaitTime"
            width: parent.width
            height: 14
            text: ZUVUtility.formatSecs(callerDelegate.caller?.waitTime ?? 0)
            font.pixelSize: 11
            color: callerDelegate.__style.textNormalColor
            opacity: 0.7
        }
    }

    Components.ToolButton {
        id: answerButton
        objectName: "answerButton"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        style: CurrentStyle.object.toolButton5
        iconSource: ZUVUtility.getImage("call.svg")
        iconSize: 18
        tip: qsTr("Answer call")
        onClicked: callerDelegate.caller?.answer()
    }
}

import QtQuick
import Styles
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.messaging
import zuv.shell
import zuv.settings
import zuv.calls
import zuv.contacts

// The action bar of an expanded entry of the contacts list.
Row {
    id: optionsBar

    // The script as a value: the linter cannot follow its members.
    readonly property var __diagnostics: Diagnostics

    required property ZUVContact contact

    readonly property bool __isOwnUser: contact !== null && contact === ZUVDirectory.ownUser
    readonly property int __status: contact?.status ?? ContactStatus.Unavailable
    readonly property bool __ringing: __status === ContactStatus.Ringing || __status === ContactStatus.InUseAndRinging
    readonly property ButtonStyle __style: CurrentStyle.object.toolButton5
    readonly property color __highlightColor: CurrentStyle.object.basics.favoriteColor

    function __leaveSlimWindow() {
        const local = ZUVSettings.selectedUserLocal
        if (local)
            local.windowSlim = false
    }

    function showDetails() {
        ZUVDirectory.selectedContact = contact
        ZUVShell.navigateTo("userDetails")
        __leaveSlimWindow()
    }

    spacing: 4

    Components.ToolButton {
        objectName: "notifyWhenIdleButton"
        width: 34
        height: 34
        style: optionsBar.__style
        enabled: optionsBar.__status !== ContactStatus.Idle && optionsBar.__status !== ContactStatus.Unavailable
        iconSource: ZUVUtility.getImage("notifications.svg")
        iconNormalColor: optionsBar.contact?.waitingForIdle ? optionsBar.__highlightColor : style.iconNormalColor
        tip: qsTr("Notify status comes to Idle")
        onClicked: {
            optionsBar.__diagnostics.sendDiagnosticsText("contactList_NotifyOnIdle")
            optionsBar.contact.waitingForIdle = !optionsBar.contact.waitingForIdle
        }
    }

    Components.ToolButton {
        objectName: "showDetailsButton"
        width: 34
        height: 34
        style: optionsBar.__style
        iconSource: ZUVUtility.getImage("account_box.svg")
        tip: qsTr("Show details")
        onClicked: {
            optionsBar.__diagnostics.sendDiagnosticsText("contactList_showUserDetails")
            optionsBar.showDetails()
        }
    }

    Components.ToolButton {
        objectName: "favoriteButton"
        width: 34
        height: 34
        style: optionsBar.__style
        iconSource: ZUVUtility.getImage("star.svg")
        iconNormalColor: optionsBar.contact?.isFavorite ? optionsBar.__highlightColor : style.iconNormalColor
        tip: optionsBar.contact?.isFavorite ? qsTr("Remove from favorites") : qsTr("Add to favorites")
        onClicked: {
            optionsBar.__diagnostics.sendDiagnosticsText("contactList_toggleFavorite")
            optionsBar.contact.toggleFavorite()
        }
    }

    Components.ToolButton {
        objectName: "optionsCallButton"
        width: 34
        height: 34
        style: optionsBar.__style
        visible: ZUVCalls.selectedCall !== null && !optionsBar.__isOwnUser
        enabled: callNumber !== ""
        iconSource: ZUVUtility.getImage("call.svg")
        tip: qsTr("Call")
        readonly property string callNumber: optionsBar.contact === null ? ""
                                             : optionsBar.contact.isUser ? optionsBar.contact.extension
                                                                         : optionsBar.contact.firstNumber()
        onClicked: {
            optionsBar.__diagnostics.sendDiagnosticsText("contactList_callButtonOptionsBar")
            ZUVCalls.callsManager.call(callNumber)
        }
    }

    Components.ToolButton {
        objectName: "pickupButton"
        width: 34
        height: 34
        style: optionsBar.__style
        enabled: !optionsBar.__isOwnUser && optionsBar.__ringing
        iconSource: ZUVUtility.getImage("call_split.svg")
        tip: qsTr("Pickup call")
        onClicked: {
            optionsBar.__diagnostics.sendDiagnosticsText("contactList_pickupCall")
            optionsBar.contact.pickupCall()
        }
    }

    Components.ToolButton {
        objectName: "chatButton"
        width: 34
        height: 34
        style: optionsBar.__style
        enabled: !optionsBar.__isOwnUser && (optionsBar.contact?.isUser ?? false)
        iconSource: ZUVUtility.getImage("chat.svg")
        tip: qsTr("Open chat")
        onClicked: {
            optionsBar.__diagnostics.sendDiagnosticsText("contactList_createChat")
            ZUVMessaging.chatsManager.qmlStartChatWithSingleUser(optionsBar.contact.id)
            optionsBar.__leaveSlimWindow()
        }
    }
}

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

// One entry of the full-screen grid: presence as the background, picture,
// name and the entry's buttons. A click selects the entry and opens its
// details.
Rectangle {
    id: cell

    // The script as a value: the linter cannot follow its members.
    readonly property var __diagnostics: Diagnostics
    required property ZUVContact contact
    property int nameWidth: 140
    // The grid's cells send usage events and clear the search after a call.
    property bool reportsUsage: true

    readonly property int __status: contact?.status ?? ContactStatus.Idle
    readonly property bool __ringing: __status === ContactStatus.Ringing || __status === ContactStatus.InUseAndRinging
    readonly property bool __inCall: __status === ContactStatus.InUse || __status === ContactStatus.Busy
                                     || __status === ContactStatus.Hold || __status === ContactStatus.InUseAndHold
    readonly property bool __isOwnUser: contact !== null && contact === ZUVDirectory.ownUser
    readonly property BasicsStyle __basicsStyle: CurrentStyle.object.basics

    // The cell's entry was chosen.
    signal selected()

    function __report(eventName) {
        if (reportsUsage)
            cell.__diagnostics.sendDiagnosticsText(eventName)
    }

    function __select() {
        ZUVDirectory.selectedContact = contact
        selected()
        ZUVShell.navigateTo("userDetails")
    }

    function __menu() {
        if (contact === null)
            return []
        return [
            { id: "notify", text: qsTr("Notify when idle"),
              enabled: __status !== ContactStatus.Idle && __status !== ContactStatus.Unavailable },
            { id: "pickupCall", text: qsTr("Pick up call"), enabled: !__isOwnUser && __ringing },
            { id: "toggleFavorite", text: contact.isFavorite ? qsTr("Remove from favorites") : qsTr("Add to favorites") },
            { id: "forceCall", text: qsTr("Call Override"), enabled: __status !== ContactStatus.Unavailable }
        ]
    }

    function __chooseFromMenu(itemId) {
        cell.__diagnostics.sendDiagnosticsText("rarederave_contactList_" + {
            notify: "notifyOnIdle", pickupCall: "pickupCall", toggleFavorite: "toggleFavorite", forceCall: "forceCall"
        }[itemId])
        if (itemId === "notify")
            contact.waitingForIdle = !contact.waitingForIdle
        else if (itemId === "pickupCall")
            contact.pickupCall()
        else if (itemId === "toggleFavorite")
            contact.toggleFavorite()
        else if (itemId === "forceCall")
            ZUVCalls.callsManager.call(contact.extension + "**9")
    }

    implicitHeight: 40
    color: __ringing ? __basicsStyle.incomingColor
         : __inCall ? __basicsStyle.hangupColor
         : tapArea.pressed || (contact !== null && contact === ZUVDirectory.selectedContact)
           ? CurrentStyle.object.listDelegate.backgroundPressedColor : "transparent"

    MouseArea {
        id: tapArea
        objectName: "cellArea"
        anchors.fill: parent
        onClicked: cell.__select()
    }

    Avatar {
        id: picture
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        showFrame: false
        initials: ZUVAvatarTone.initials(nameText.text)
        source: cell.contact?.selectedAvatar?.cacheUrl ?? ""
        textSize: 11
        onClicked: {
            cell.__select()
            const local = ZUVSettings.selectedUserLocal
            if (local)
                local.windowSlim = false
        }
    }

    Components.Label {
        id: nameText
        objectName: "cellName"
        anchors.left: picture.right
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: cell.nameWidth
        text: cell.contact ? cell.contact.name + " " + cell.contact.surname : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 13
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        ContactCallButtons {
            contact: cell.contact
            callOwnUser: true
            buttonSize: 30
            clearSearchAfterCall: cell.reportsUsage
            transferEvent: cell.reportsUsage ? "contactList_TransferButton" : ""
            transferNumberEvent: cell.reportsUsage ? "contactList_transferSpecificNumber" : ""
            callEvent: cell.reportsUsage ? "contactList_CallDefaultNumber" : ""
            callNumberEvent: cell.reportsUsage ? "contactList_callSpecificNumber" : ""
        }

        Components.ToolButton {
            objectName: "smsButton"
            width: 30
            height: 30
            enabled: (cell.contact?.mobileNumbers?.count ?? 0) > 0
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("sms.svg")
            iconSize: 18
            tip: qsTr("Send SMS")
            onClicked: {
                cell.__report("contactList_createSMS")
                ZUVShell.navigateTo("sms", { editorNumbersString: cell.contact.firstMobileNumber(),
                                                   editorExpanded: true })
            }
        }

        Components.ToolButton {
            objectName: "chatButton"
            width: 30
            height: 30
            enabled: cell.contact?.isUser ?? false
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("chat.svg")
            iconSize: 18
            tip: qsTr("Open chat")
            onClicked: {
                cell.__report("contactList_createChat")
                ZUVMessaging.chatsManager.qmlStartChatWithSingleUser(cell.contact.id)
            }
        }

        Components.ToolDropdown {
            objectName: "moreOptions"
            width: 30
            height: 30
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("more_vert.svg")
            iconSize: 18
            tip: qsTr("More options")
            dropButtonVisible: false
            defaultButtonExpandsPopup: true
            popupModel: cell.__menu()
            onClicked: itemId => cell.__chooseFromMenu(itemId)
        }
    }
}

import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.messaging

// One voicemail: a personal message, or on the shared tab a department's
// ticket that carries one. A ticket without its message shows that alone.
MediaRow {
    id: voicemailDelegate

    // The row is shown on the shared tab.
    property bool common: false
    readonly property bool valid: listItem?.isValid ?? false
    readonly property bool hasRemoteName: listItem?.containsRemoteName ?? false
    readonly property bool unreadMark: !common && (listItem?.unread ?? false)
    readonly property string ownerText: {
        const owner = listItem?.ticketOwner ?? null
        return owner ? owner.name + " " + owner.surname : qsTr("Not assigned")
    }
    // The shared popups, once made.
    readonly property var __transcriptPopup: Components.Shell.transcriptionPopup
    readonly property var __handlePopup: Components.Shell.handleVoicemailPopup
    readonly property var __diagnostics: Diagnostics

    signal playClicked()
    signal removeClicked()
    signal downloadClicked()
    signal callClicked()

    function play() {
        // The page listens before the download starts: a message already
        // in the cache may be announced at once.
        playClicked()
        listItem.downloading = true
        listItem.download(true)
        if (!common)
            listItem.markAsRead()
    }

    function openTranscript() {
        ZUVMessaging.selectedVoicemail = listItem
        listItem.requestDetails()
        const popup = __transcriptPopup
        popup.direction = "IN"
        popup.remoteName = hasRemoteName ? listItem.remoteName : ""
        popup.remoteNumber = listItem.number
        popup.callDate = listItem.added
        __diagnostics.sendDiagnosticsText("voicemailPersonal_transcript")
        popup.show()
    }

    function openHandlePopup() {
        ZUVMessaging.selectedVoicemail = listItem
        __diagnostics.sendDiagnosticsText("voicemailCommon_handleVoicemail")
        __handlePopup.show()
    }

    objectName: "voicemailRow_" + (listItem?.id ?? "")
    height: !valid ? 60 : common ? 82 : hasRemoteName ? 74 : 60
    iconName: "voicemail.svg"
    detailsVisible: valid
    removeQuestion: qsTr("Are you sure you want to remove this voicemail?")
    menuEntries: {
        const entries = [{ id: "download", text: qsTr("Download"), icon: "download.svg",
                           enabled: !(listItem?.downloading ?? false) },
                         { id: "call", text: qsTr("Call"), icon: "call.svg" }]
        if (!common)
            entries.push({ id: "remove", text: qsTr("Remove"), icon: "delete.svg" })
        else if ((listItem?.canUpdateCmsDepartment ?? false) && listItem.ticketState !== Ticket.Closed)
            entries.push({ id: "quickClose", text: qsTr("Quick Close"), icon: "flash_on.svg" })
        return entries
    }

    onMenuChosen: itemId => {
        if (itemId === "download")
            downloadClicked()
        else if (itemId === "call")
            callClicked()
        else if (itemId === "remove")
            askRemove()
        else if (itemId === "quickClose")
            listItem.quickCloseRequest()
    }
    onRemoveConfirmed: {
        listItem.markAsRead()
        removeClicked()
    }

    Text {
        objectName: "invalidText"
        visible: !voicemailDelegate.valid
        text: qsTr("Invalid data")
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 14
        color: voicemailDelegate.__style.textNormalColor
    }

    Components.SelectableTextLine {
        objectName: "firstLine"
        visible: voicemailDelegate.valid
        width: parent.width
        text: voicemailDelegate.hasRemoteName ? voicemailDelegate.listItem.remoteName
                                              : voicemailDelegate.listItem?.number ?? ""
        font.family: voicemailDelegate.unreadMark ? Fonts.bold : Fonts.regular
        font.bold: voicemailDelegate.unreadMark
        font.pixelSize: 14
        color: voicemailDelegate.__style.textNormalColor
    }

    Components.SelectableTextLine {
        objectName: "numberLine"
        visible: voicemailDelegate.valid && !voicemailDelegate.common && voicemailDelegate.hasRemoteName
        width: parent.width
        text: voicemailDelegate.listItem?.number ?? ""
        font.family: voicemailDelegate.unreadMark ? Fonts.bold : Fonts.regular
        font.bold: voicemailDelegate.unreadMark
        font.pixelSize: 12
        color: voicemailDelegate.__style.textNormalColor
    }

    Components.SelectableTextLine {
        objectName: "departmentLine"
        visible: voicemailDelegate.valid && voicemailDelegate.common
        width: parent.width
        text: voicemailDelegate.listItem?.cmsDepartmentName ?? ""
        font.family: Fonts.regular
        font.pixelSize: 12
        color: voicemailDelegate.__style.textNormalColor
    }

    Components.SelectableTextLine {
        objectName: "ownerLine"
        visible: voicemailDelegate.valid && voicemailDelegate.common
        width: parent.width
        text: voicemailDelegate.ownerText
        font.family: Fonts.regular
        font.pixelSize: 12
        color: voicemailDelegate.__style.textNormalColor
    }

    buttons: [
        RowButton {
            objectName: "playButton"
            style: voicemailDelegate.buttonStyle
            iconName: "play.svg"
            tip: qsTr("Play")
            visible: !voicemailDelegate.common || (voicemailDelegate.listItem?.attachmentId ?? "") !== ""
            enabled: !(voicemailDelegate.listItem?.downloading ?? false)
            onClicked: voicemailDelegate.play()
        },
        RowButton {
            objectName: "transcriptButton"
            style: voicemailDelegate.buttonStyle
            iconName: "speech_to_text.svg"
            tip: qsTr("AI transcription")
            visible: (voicemailDelegate.listItem?.transcriptText ?? "") !== ""
            enabled: voicemailDelegate.__transcriptPopup !== null
            onClicked: voicemailDelegate.openTranscript()
        },
        RowButton {
            objectName: "handleButton"
            style: voicemailDelegate.buttonStyle
            iconName: "assignment_turned_in.svg"
            tip: qsTr("Handle voicemail")
            visible: voicemailDelegate.common && (voicemailDelegate.listItem?.canReadCmsDepartment ?? false)
            enabled: voicemailDelegate.__handlePopup !== null
            onClicked: voicemailDelegate.openHandlePopup()
        }
    ]
}

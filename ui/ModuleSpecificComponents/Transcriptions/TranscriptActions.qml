import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components
import "Utility.js" as Utility
import "../../Diagnostics.js" as Diagnostics
import zuv.shell

// "Send as email" and "Copy to clipboard" of a transcript's text, with the
// lines that say which call it was in front of it.
Row {
    id: transcriptActions

    // The subject's first words: "AI Summary" or "AI Transcript".
    property string subjectBase: ""
    property string remoteName: ""
    property string remoteNumber: ""
    property var callDate: null
    // The type line: whether it is written, and the call it names.
    property bool withType: false
    property bool hasQueueId: false
    property string direction: ""
    readonly property string callType: Utility.callType(hasQueueId, direction)
    // What follows the information lines and the empty line.
    property string body: ""
    property string emailDiagnostics: ""
    property string copyDiagnostics: ""

    readonly property string fullText: Utility.fullText(Utility.infoLines(remoteName, remoteNumber, callDate, withType,
                                                                          callType), body)
    readonly property string subject: Utility.subject(subjectBase, remoteName, remoteNumber, callDate)
    readonly property var __diagnostics: Diagnostics

    function sendAsEmail() {
        __diagnostics.sendDiagnosticsText(emailDiagnostics)
        if (!ZUVUtility.openMail(Utility.mailtoUrl(subject, fullText)))
            Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                    qsTr("No e-mail program is set up on this computer. Copy the text to the clipboard instead."),
                                                    true, false, null)
    }

    function copyToClipboard() {
        __diagnostics.sendDiagnosticsText(copyDiagnostics)
        ZUVShell.setClipboardText(fullText)
    }

    spacing: 10

    Components.RectButton {
        objectName: "emailButton"
        style: CurrentStyle.object.button3
        iconSource: ZUVUtility.getImage("mail.svg")
        text: qsTr("Send as email")
        onClicked: transcriptActions.sendAsEmail()
    }

    Components.RectButton {
        objectName: "copyButton"
        style: CurrentStyle.object.button3
        iconSource: ZUVUtility.getImage("content_copy.svg")
        text: qsTr("Copy to clipboard")
        onClicked: transcriptActions.copyToClipboard()
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Transfer as Transfer
import zuv.settings
import zuv.contactcentre
import zuv.contacts

// The transfer dialog of the selected call, in three steps: how to transfer
// (type), to which number (number) and, while an attended transfer runs,
// hand over or take back (options). It also carries out the search bar's
// transfer shortcuts, which need no dialog until the options step.
Components.Popup {
    id: transfer

    readonly property ZUVCall call: ZUVCalls.selectedCall as ZUVCall
    // The contact a call was dropped on, or whose transfer button was used.
    // A directory entry (isUser, baseId, extension); untyped: the program has
    // no directory of its own yet and the tests hand the dialog QML doubles.
    property var dragTarget: ZUVDirectory.contactDragTarget
    // "type", "number" or "options".
    property string step: "type"
    // A number given by the request that opened the dialog; may be empty.
    property string externalNumber: ""
    // The number step ends in a blind transfer, else an attended one.
    property bool blindMode: false

    readonly property bool __fullscreen: ZUVSettings.selectedUserShared.fullscreenMode ?? false
    readonly property bool __colleagueTarget: dragTarget?.isUser ?? false
    readonly property string __targetExtension: dragTarget?.extension ?? ""
    // An attended transfer of the call is running.
    readonly property bool transferRunning: (call?.atxferId ?? "") !== ""

    // Opens the dialog for a number from elsewhere, at the type step or,
    // for a transfer already started, at the options step.
    function showTransfer(number, showTransferOptions) {
        externalNumber = number
        step = showTransferOptions ? "options" : "type"
        open()
    }

    function __transferAttended() {
        if (__targetExtension === "") {
            __pickNumber(false)
            return
        }
        call.startAttendantTransfer(__targetExtension)
        step = "options"
    }

    function __transferBlind() {
        if (__targetExtension === "") {
            __pickNumber(true)
            return
        }
        call.startBlindTransfer(__targetExtension)
        close()
    }

    function __waitOnTarget() {
        call.waitOnUser(dragTarget.baseId)
        close()
    }

    function __transferToVoicemail() {
        if (__targetExtension === "") {
            __pickNumber(true)
            return
        }
        call.startBlindTransfer(ZUVDialTarget.voicemailNumber(__targetExtension))
        close()
    }

    function __pickNumber(blind) {
        blindMode = blind
        step = "number"
    }

    function __transferTo(number) {
        if (blindMode) {
            call.startBlindTransfer(number)
            close()
        } else {
            call.startAttendantTransfer(number)
            step = "options"
        }
    }

    // The selected contact's number, else with queues allowed the selected
    // queue's, else the search text when it is a phone number.
    function __shortcutNumber(queueAllowed) {
        return ZUVDialTarget.shortcutNumber(ZUVDirectory.selectedContact,
                                            queueAllowed ? ZUVContactCentre.selectedQueue : null,
                                            ZUVDirectory.searchText)
    }

    function __shortcutTransfer(blind) {
        const number = __shortcutNumber(blind)
        if (!call || number === "")
            return
        ZUVDirectory.searchText = ""
        if (blind) {
            call.startBlindTransfer(number)
        } else {
            call.startAttendantTransfer(number)
            showTransfer(number, true)
        }
    }

    function __shortcutWaitOnUser() {
        const contact = ZUVDirectory.selectedContact
        if (call && contact?.isUser)
            call.waitOnUser(contact.baseId)
    }

    objectName: "transfer"
    title: step === "number" ? qsTr("Pick target phone number") : qsTr("Transfer Options")

    onCallChanged: {
        if (!call)
            close()
    }
    // The back end ended the attended transfer: nothing is left to choose.
    onTransferRunningChanged: {
        if (!transferRunning && step === "options")
            close()
    }
    onOpened: stepRepeater.itemAt(0)?.forceActiveFocus()

    Connections {
        target: Components.Shell.globalSignals

        function onTransferRequest(number, showTransferOptions) {
            if (transfer.call)
                transfer.showTransfer(number, showTransferOptions)
        }
        function onStartBlindTransfer() {
            transfer.__shortcutTransfer(true)
        }
        function onStartAttendantTransfer() {
            transfer.__shortcutTransfer(false)
        }
        function onWaitOnUser() {
            transfer.__shortcutWaitOnUser()
        }
    }

    // The step shown, made anew at each step. A repeater makes it in this
    // document's context, which the steps read (a loader's own is refused).
    Repeater {
        id: stepRepeater
        objectName: "transferStep"
        model: 1
        delegate: transfer.step === "number" ? numberStep
                : transfer.step === "options" ? optionsStep
                : typeStep
        onItemAdded: (index, item) => item.forceActiveFocus()
    }

    Component {
        id: typeStep

        Transfer.TypeStep {
            colleagueTarget: transfer.__colleagueTarget
            voicemailOffered: transfer.__fullscreen
            transferPossible: transfer.call?.platformListed ?? false
            onAttendedChosen: transfer.__transferAttended()
            onBlindChosen: transfer.__transferBlind()
            onWaitOnUserChosen: transfer.__waitOnTarget()
            onVoicemailChosen: transfer.__transferToVoicemail()
        }
    }

    Component {
        id: numberStep

        Transfer.NumberStep {
            firstNumber: transfer.externalNumber !== "" ? transfer.externalNumber : transfer.__targetExtension
            otherNumbers: transfer.dragTarget?.allNumbers ?? null
            onTransferChosen: number => transfer.__transferTo(number)
        }
    }

    Component {
        id: optionsStep

        Transfer.OptionsStep {
            transferRunning: transfer.transferRunning
            onCompleteChosen: transfer.call.acceptTransfer()
            onRejoinChosen: transfer.call.cancelTransfer()
        }
    }
}

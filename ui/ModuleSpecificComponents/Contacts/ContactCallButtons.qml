import QtQuick
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.calls
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.contacts

// The transfer and call buttons of an entry: transfer while a call is
// selected that neither rings nor runs an attended transfer, else call.
// Each main button acts on the entry, its drop-down on one of its numbers.
Row {
    id: callButtons

    // The script as a value: the linter cannot follow its members.
    readonly property var __diagnostics: Diagnostics

    required property ZUVContact contact
    // The normal list offers no call button on the own user's entry.
    property bool callOwnUser: false
    property bool clearSearchAfterCall: true
    // Usage events; an empty name sends none.
    property string transferEvent: ""
    property string transferNumberEvent: ""
    property string callEvent: ""
    property string callNumberEvent: ""
    property int buttonSize: 34
    property ButtonStyle buttonStyle: CurrentStyle.object.toolButton5

    readonly property ZUVCall __selectedCall: ZUVCalls.selectedCall as ZUVCall
    readonly property bool transferShown: __selectedCall !== null
                                          && (__selectedCall.ringChannels?.count ?? 0) === 0
                                          && __selectedCall.atxferId === ""
    readonly property bool __isOwnUser: contact !== null && contact === ZUVDirectory.ownUser
    readonly property int __numberCount: contact?.allNumbers?.count ?? 0
    // A user's extension, else a contact's first number.
    readonly property string defaultNumber: contact === null ? ""
                                            : contact.isUser ? contact.extension : contact.firstNumber()

    function __send(eventName) {
        if (eventName !== "")
            callButtons.__diagnostics.sendDiagnosticsText(eventName)
    }

    function __transfer(number) {
        // A chosen number is the target itself: no entry is.
        ZUVDirectory.contactDragTarget = number === "" ? contact : null
        Components.Shell.globalSignals?.transferRequest(number, false)
    }

    function __call(number, eventName) {
        if (number === "")
            return
        __send(eventName)
        ZUVCalls.callsManager.call(number)
        if (clearSearchAfterCall)
            Components.Shell.globalSignals?.requestSearchBarClear()
    }

    spacing: 2

    Components.ToolDropdown {
        objectName: "transferButton"
        width: callButtons.buttonSize + __dropButtonWidth
        height: callButtons.buttonSize
        visible: callButtons.transferShown
        style: callButtons.buttonStyle
        iconSource: ZUVUtility.getImage("call_forwarded.svg")
        iconSize: 18
        tip: qsTr("Transfer")
        dropButtonVisible: callButtons.contact !== null
                           && (callButtons.contact.isUser ? callButtons.__numberCount >= 1 : callButtons.__numberCount > 1)
        popupModel: visible ? callButtons.contact?.allNumbers ?? null : null
        onDefaultClicked: {
            callButtons.__send(callButtons.transferEvent)
            callButtons.__transfer("")
        }
        onClicked: itemId => {
            callButtons.__send(callButtons.transferNumberEvent)
            callButtons.__transfer(callButtons.contact.getNumberFromFieldId(itemId))
        }
    }

    Components.ToolDropdown {
        objectName: "callButton"
        width: callButtons.buttonSize + __dropButtonWidth
        height: callButtons.buttonSize
        visible: !callButtons.transferShown && (callButtons.callOwnUser || !callButtons.__isOwnUser)
        style: callButtons.buttonStyle
        enabled: callButtons.defaultNumber !== "" || callButtons.__numberCount > 0
        iconSource: ZUVUtility.getImage("call.svg")
        iconSize: 18
        tip: qsTr("Call")
        dropButtonVisible: callButtons.__numberCount > 0
        popupModel: visible ? callButtons.contact?.allNumbers ?? null : null
        onDefaultClicked: callButtons.__call(callButtons.defaultNumber, callButtons.callEvent)
        onClicked: itemId => callButtons.__call(callButtons.contact.getNumberFromFieldId(itemId),
                                                callButtons.callNumberEvent)
    }
}

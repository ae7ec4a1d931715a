import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.messaging
import Components as Components

// The selected shared voicemail's ticket: its note, owner and state. Only a
// user who may change the department's tickets can edit them; the others
// see them read-only.
Components.Popup {
    id: handlePopup

    readonly property ZUVVoicemail ticket: ZUVMessaging.selectedVoicemail as ZUVVoicemail
    readonly property bool editable: ticket?.canUpdateCmsDepartment ?? false
    readonly property bool hasOwner: (ticket?.ticketOwner ?? null) !== null
    readonly property string storedNote: ticket?.ticketMessageText ?? ""
    readonly property alias noteArea: noteArea
    readonly property alias stateDropdown: stateDropdown
    // The note shown last from the ticket: a newer one replaces it in the
    // area unless the user has started to change it.
    property string __shownNote: ""

    function __showStoredNote() {
        if (noteArea.text === __shownNote)
            noteArea.text = storedNote
        __shownNote = storedNote
    }

    objectName: "handleVoicemailPopup"
    title: qsTr("Handle Voicemail")

    onStoredNoteChanged: __showStoredNote()
    onTicketChanged: {
        noteArea.text = storedNote
        __shownNote = storedNote
    }

    ColumnLayout {
        width: 460
        height: 400
        spacing: 12

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Components.TextArea {
                id: noteArea
                objectName: "noteArea"
                anchors.fill: parent
                textFormat: TextEdit.PlainText
                multilinePlaceholder: qsTr("Add a note")
                readOnly: !handlePopup.editable
                triggerAcceptedOnEnter: false
                frameVisible: true
            }

            Components.ToolButton {
                objectName: "saveNoteButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 6
                width: 30
                height: 30
                iconSize: 18
                style: CurrentStyle.object.toolButton5
                iconSource: ZUVUtility.getImage("save.svg")
                tip: qsTr("Save")
                visible: handlePopup.editable && noteArea.text !== handlePopup.storedNote
                onClicked: handlePopup.ticket.addTicketMessage(noteArea.text)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Components.SvgIcon {
                Layout.alignment: Qt.AlignVCenter
                iconSize: 18
                source: ZUVUtility.getImage("person.svg")
                color: CurrentStyle.object.listDelegate.iconNormalColor
            }

            Text {
                objectName: "ownerText"
                Layout.fillWidth: true
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: handlePopup.hasOwner ? handlePopup.ticket.ticketOwner.name + " " + handlePopup.ticket.ticketOwner.surname
                                           : qsTr("Not assigned")
                font.family: Fonts.regular
                font.pixelSize: 14
                color: CurrentStyle.object.module.defaultTextColor
            }

            Text {
                text: qsTr("Status")
                font.family: Fonts.regular
                font.pixelSize: 14
                color: CurrentStyle.object.module.defaultTextColor
            }

            Components.Dropdown {
                id: stateDropdown
                objectName: "stateDropdown"
                Layout.preferredWidth: 140
                enabled: handlePopup.editable
                popupModel: [
                    { id: "added", text: qsTr("New") },
                    { id: "inProgress", text: qsTr("In progress") },
                    { id: "closed", text: qsTr("Closed") }
                ]
                onClicked: (itemId, index) => {
                    if (handlePopup.ticket)
                        handlePopup.ticket.ticketState = index
                }

                // Kept over the index a click writes: a change made elsewhere shows too.
                Binding on currentIndex {
                    value: handlePopup.ticket?.ticketState ?? 0
                }
            }
        }

        Components.RectButton {
            objectName: "assignButton"
            Layout.alignment: Qt.AlignRight
            visible: handlePopup.editable
            text: handlePopup.hasOwner ? qsTr("Unassign") : qsTr("Assign to me")
            onClicked: handlePopup.ticket.assignTicket(!handlePopup.hasOwner)
        }
    }
}

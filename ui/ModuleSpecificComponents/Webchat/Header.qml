pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.contactcentre

// What the visitor of the selected chat typed into the chat form, in two
// columns filled top to bottom, with the buttons that hand the chat back to
// the queue and that end it.
Item {
    id: header

    // The zuv::webchatSession shown.
    property ZUVWebchatSession session: null
    readonly property bool isEnded: session?.isEnded ?? false
    readonly property alias returnButton: returnButton
    readonly property alias endButton: endButton
    readonly property ModuleStyle __style: CurrentStyle.object.module

    // The chat was handed back or ended: the panel closes.
    signal closeRequested()

    function iconForKey(key) {
        switch (key) {
        case "name": return "person.svg"
        case "customerid": return "flash_on.svg"
        case "callbacknumber": return "call.svg"
        default: return "email.svg"
        }
    }

    function askToReturn() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to return this chat back to the queue?"),
                                                true, true, returnAnswer)
    }

    function askToEnd() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to resolve and end the chat?"),
                                                true, true, endAnswer)
    }

    // The chat asked about is the one shown when the box opened.
    property var __askedSession: null

    Connections {
        id: returnAnswer
        target: null
        enabled: false

        function onOkClicked() {
            header.__askedSession?.unreserve()
            header.closeRequested()
        }
    }

    Connections {
        id: endAnswer
        target: null
        enabled: false

        function onOkClicked() {
            header.__askedSession?.terminate()
            header.closeRequested()
        }
    }

    Flow {
        id: inputs
        objectName: "inputs"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: buttons.left
        anchors.rightMargin: 10
        flow: Flow.TopToBottom
        clip: true

        Repeater {
            model: header.session?.partialInputs ?? null

            delegate: RowLayout {
                id: cell

                // A zuv::webchatSessionData: key and value.
                required property var listItem

                objectName: "inputCell"
                width: 280
                height: Math.floor(header.height / 2)
                spacing: 6

                Components.SvgIcon {
                    objectName: "cellIcon"
                    readonly property string fileName: header.iconForKey(cell.listItem?.key ?? "")
                    source: ZUVUtility.getImage(fileName)
                    iconSize: 16
                    color: header.__style.defaultIconColor
                }

                Components.SelectableTextLine {
                    objectName: "cellValue"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    text: cell.listItem?.value ?? ""
                    font.pixelSize: 13
                    color: header.__style.defaultTextColor
                }
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Components.RoundButton {
            id: returnButton
            objectName: "returnButton"
            enabled: !!header.session && !header.isEnded
            iconSource: ZUVUtility.getImage("supervisor_account.svg")
            iconSize: 18
            tip: qsTr("Return chat to queue")
            onClicked: {
                header.__askedSession = header.session
                header.askToReturn()
            }
        }

        Components.RoundButton {
            id: endButton
            objectName: "endButton"
            enabled: !!header.session && !header.isEnded
            iconSource: ZUVUtility.getImage("done.svg")
            iconSize: 18
            tip: qsTr("Resolve and end chat")
            onClicked: {
                header.__askedSession = header.session
                header.askToEnd()
            }
        }
    }
}

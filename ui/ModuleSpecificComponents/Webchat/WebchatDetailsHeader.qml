pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.contactcentre

// What the visitor of an ended chat typed into the chat form, in a two by
// two grid filled top to bottom.
GridLayout {
    id: webchatDetailsHeader

    // The zuv::webchatHistory shown; the selected ended chat by default.
    property var history: ZUVContactCentre.selectedWebchatSessionHistory
    readonly property ModuleStyle __style: CurrentStyle.object.module

    function iconForKey(key) {
        switch (key) {
        case "groupname": return "group.svg"
        case "name": return "person.svg"
        case "customerid": return "flash_on.svg"
        case "callbacknumber": return "call.svg"
        default: return "email.svg"
        }
    }

    rows: 2
    flow: GridLayout.TopToBottom
    rowSpacing: 10
    columnSpacing: 10

    Repeater {
        model: webchatDetailsHeader.history?.partialInputs ?? null

        delegate: RowLayout {
            id: cell

            // A zuv::webchatSessionData: key and value.
            required property var listItem

            objectName: "headerCell"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            spacing: 6

            Components.SvgIcon {
                objectName: "cellIcon"
                readonly property string fileName: webchatDetailsHeader.iconForKey(cell.listItem?.key ?? "")
                source: ZUVUtility.getImage(fileName)
                iconSize: 16
                color: webchatDetailsHeader.__style.defaultTextColor
            }

            Text {
                objectName: "cellValue"
                Layout.fillWidth: true
                text: cell.listItem?.value ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Fonts.regular
                font.pixelSize: 13
                color: webchatDetailsHeader.__style.defaultTextColor
            }
        }
    }
}

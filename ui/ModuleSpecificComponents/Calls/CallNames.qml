import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.calls
import Components as Components

// The call's party on one or two lines: its name or number with a "+N"
// counter of the further parties, and under it the party's own name when
// the directory shows it under another one. Once a CRM or helpdesk service
// found the party, the number and the services' buttons take both lines.
ColumnLayout {
    id: callNames

    required property ZUVCall call
    // The services' labels in the order of their buttons.
    required property var crmConnectors
    property int fontSize: 13
    // Reading firstCallContact ties the texts to the call's dataChanged.
    readonly property string title: call ? (call.firstCallContact,
                                            crmRow.visible ? call.contactNumber() : call.contactNameOrNumber())
                                         : ""
    readonly property int extraParties: call ? Math.max(0, call.callContacts.count - 1) : 0
    readonly property string subtitle: {
        const party = call ? call.firstCallContact : null
        if (crmRow.visible || !party || !party.contact || party.name === "" || party.name === title)
            return ""
        return party.name
    }

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        Components.Label {
            objectName: "callTitle"
            Layout.fillWidth: true
            // Whole pixels: a fraction short of the text would elide it.
            Layout.preferredWidth: Math.ceil(implicitWidth)
            Layout.maximumWidth: Math.ceil(implicitWidth)
            text: callNames.title
            wrapMode: Text.NoWrap
            font.family: Fonts.medium
            font.pixelSize: callNames.fontSize
        }

        Components.Label {
            id: extraCounter
            objectName: "extraParties"
            visible: callNames.extraParties > 0
            text: "+" + callNames.extraParties
            wrapMode: Text.NoWrap
            font.family: Fonts.bold
            font.pixelSize: callNames.fontSize
            color: CurrentStyle.object.movableCallDelegate.extraPartiesColor

            HoverHandler { id: extraHover }

            Components.ToolTip {
                objectName: "extraPartiesTip"
                visible: extraHover.hovered
                text: callNames.call ? (callNames.call.firstCallContact, callNames.call.conferenceExtraName()) : ""
            }
        }

        Item { Layout.fillWidth: true }
    }

    Components.Label {
        objectName: "callSubtitle"
        Layout.fillWidth: true
        visible: callNames.subtitle !== ""
        text: callNames.subtitle
        wrapMode: Text.NoWrap
        height: 16
        font.pixelSize: callNames.fontSize - 2
        opacity: 0.7
    }

    CrmRow {
        id: crmRow
        Layout.fillWidth: true
        call: callNames.call
        connectors: callNames.crmConnectors
    }
}

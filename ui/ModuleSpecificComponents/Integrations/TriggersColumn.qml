pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Components as Components

// The call events on which the connector opens the caller's record by
// itself; the boxes hold the page's choice until it is written.
ColumnLayout {
    id: triggersColumn

    // The connector's name in the help text.
    required property string connectorName
    readonly property var __flags: [
        { flag: "triggerOnIncomingCall", text: qsTr("Incoming call") },
        { flag: "triggerOnOutgoingCall", text: qsTr("Outgoing call") },
        { flag: "triggerOnIncomingCallAnswer", text: qsTr("Incoming call answer") },
        { flag: "triggerOnOutgoingCallAnswer", text: qsTr("Outgoing call answer") },
        { flag: "triggerOnHangupCall", text: qsTr("Call hangup") }
    ]

    // The page's choice: flag name to state.
    property var choice: ({})

    function load(section) {
        const loaded = {}
        for (const each of __flags)
            loaded[each.flag] = section?.[each.flag] ?? false
        choice = loaded
    }

    function write(section) {
        for (const each of __flags)
            section[each.flag] = choice[each.flag] ?? false
    }

    function __choose(flag, chosen) {
        const changed = Object.assign({}, choice)
        changed[flag] = chosen
        choice = changed
    }

    objectName: "triggersColumn"
    spacing: 8

    ColumnHeading {
        text: qsTr("Triggers")
        help: qsTr("Open %1 automatically on the following events").arg(triggersColumn.connectorName)
    }

    Repeater {
        model: triggersColumn.__flags

        Components.CheckBox {
            id: flagBox

            required property var modelData

            objectName: modelData.flag
            text: modelData.text
            checked: triggersColumn.choice[modelData.flag] ?? false
            onToggled: {
                triggersColumn.__choose(flagBox.modelData.flag, checked)
                checked = Qt.binding(() => triggersColumn.choice[flagBox.modelData.flag] ?? false)
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts

// The events and the phone devices on which a connector opens the caller's
// record by itself, side by side.
RowLayout {
    id: triggerColumns

    required property string connectorName

    function load(section) {
        triggers.load(section)
        accounts.load(section)
    }

    function write(section) {
        triggers.write(section)
        accounts.write(section)
    }

    spacing: 20

    TriggersColumn {
        id: triggers
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        connectorName: triggerColumns.connectorName
    }

    AccountsColumn {
        id: accounts
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        connectorName: triggerColumns.connectorName
    }
}

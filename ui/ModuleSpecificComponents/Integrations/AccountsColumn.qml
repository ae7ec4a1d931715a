pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.calls
import Components as Components

// The phone devices on whose calls the connector acts: all, or those ticked.
// The ticked ids are the page's working list until it is written.
ColumnLayout {
    id: accountsColumn

    // The connector's name in the help text.
    required property string connectorName
    property bool allDevices: false
    property var deviceIds: []

    function load(section) {
        allDevices = section?.triggerOnAllPhoneDevices ?? false
        deviceIds = Array.from(section?.phoneDevicesIds ?? [])
    }

    function write(section) {
        section.triggerOnAllPhoneDevices = allDevices
        section.phoneDevicesIds = Array.from(deviceIds)
    }

    function __choose(id, chosen) {
        const kept = deviceIds.filter(each => each !== id)
        if (chosen)
            kept.push(id)
        deviceIds = kept
    }

    objectName: "accountsColumn"
    spacing: 8

    ColumnHeading {
        text: qsTr("Accounts")
        help: qsTr("Open %1 automatically on the following devices").arg(accountsColumn.connectorName)
    }

    Components.CheckBox {
        id: allBox
        objectName: "triggerOnAllPhoneDevices"
        text: qsTr("All")
        checked: accountsColumn.allDevices
        onToggled: {
            accountsColumn.allDevices = checked
            checked = Qt.binding(() => accountsColumn.allDevices)
        }
    }

    Repeater {
        objectName: "phoneDeviceChoices"
        model: ZUVCalls.phoneDevices

        Components.CheckBox {
            id: deviceBox

            required property ZUVPhoneDevice listItem

            objectName: "phoneDevice_" + listItem.id
            // The row's device goes before its box when the list is cleared.
            text: listItem?.label ?? ""
            checked: accountsColumn.deviceIds.includes(listItem.id)
            onToggled: {
                accountsColumn.__choose(deviceBox.listItem.id, checked)
                checked = Qt.binding(() => accountsColumn.deviceIds.includes(deviceBox.listItem?.id))
            }
        }
    }
}

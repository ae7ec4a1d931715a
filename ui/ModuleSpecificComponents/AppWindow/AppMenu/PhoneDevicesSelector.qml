pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.calls

// The second page: one row per phone device; a choice selects it and
// closes the menu.
ColumnLayout {
    id: phoneDevicesSelector

    signal pageRequested(int page)
    signal close()

    spacing: 2

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("Select device")
        backVisible: true
        onBackClicked: phoneDevicesSelector.pageRequested(0)
    }

    Repeater {
        model: ZUVCalls.phoneDevices

        MenuItem {
            required property ZUVPhoneDevice listItem

            Layout.fillWidth: true
            clickable: true
            // A removed row can outlive its item for a moment.
            text: listItem?.label ?? ""
            onClicked: {
                ZUVCalls.selectedPhoneDevice = listItem
                phoneDevicesSelector.close()
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts

// The second page: one row per phone device; a choice selects it.
ColumnLayout {
    id: phoneDevicesSelector

    signal pageRequested(int page)

    spacing: 2

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("Select device")
        backVisible: true
        onBackClicked: phoneDevicesSelector.pageRequested(0)
    }

    Repeater {
        model: ZUVApplication.models.phoneDevices

        MenuItem {
            required property QtObject listItem

            Layout.fillWidth: true
            clickable: true
            text: listItem.label ?? ""
            onClicked: {
                ZUVApplication.models.selectedPhoneDevice = listItem
                phoneDevicesSelector.pageRequested(0)
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import zuv.shell
import zuv.contacts

// The first page: the own user's call switches, the display number, the
// call device and the state of the phone service.
ColumnLayout {
    id: menu

    readonly property ZUVContact __ownUser: ZUVDirectory.ownUser
    readonly property ZUVOutgoingNumber __number: ZUVCalls.selectedOutgoingNumber as ZUVOutgoingNumber
    readonly property ZUVPhoneDevice __device: ZUVCalls.selectedPhoneDevice as ZUVPhoneDevice
    // The SIP layer is not part of the program yet.
    readonly property bool __registered: ZUVShell.sip.registrationState === SipRegistrationState.Registered

    signal pageRequested(int page)

    spacing: 4

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("User settings")
    }

    // A click asks the server; the box shows its answer through the binding.
    Components.CheckBox {
        objectName: "__callWaiting"
        Layout.leftMargin: 10
        text: qsTr("Call waiting")
        checked: menu.__ownUser?.callWaiting ?? false
        onClicked: {
            const requested = checked
            checked = Qt.binding(() => menu.__ownUser?.callWaiting ?? false)
            menu.__ownUser?.requestCallWaiting(requested)
        }
    }

    Components.CheckBox {
        objectName: "__hideNumber"
        Layout.leftMargin: 10
        text: qsTr("Hide number")
        checked: menu.__ownUser?.hideNumber ?? false
        onClicked: {
            const requested = checked
            checked = Qt.binding(() => menu.__ownUser?.hideNumber ?? false)
            menu.__ownUser?.requestHideNumber(requested)
        }
    }

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("Display Number")
    }

    MenuItem {
        objectName: "__displayNumber"
        Layout.fillWidth: true
        iconName: "call_settings.svg"
        text: menu.__number ? (menu.__number.label ?? "") : qsTr("As profile")
        buttonText: qsTr("Change")
        onButtonClicked: menu.pageRequested(2)
    }

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("Call Device")
    }

    MenuItem {
        objectName: "__callDevice"
        Layout.fillWidth: true
        iconName: "devices.svg"
        text: menu.__device ? (menu.__device.label ?? "") : ""
        buttonText: qsTr("Change")
        onButtonClicked: menu.pageRequested(1)
    }

    MenuHeader {
        Layout.fillWidth: true
        text: qsTr("Phone Service")
    }

    Row {
        Layout.leftMargin: 10
        Layout.preferredHeight: 30
        spacing: 8

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: menu.__registered ? CurrentStyle.object.basics.successColor : CurrentStyle.object.basics.errorColor
        }

        Text {
            objectName: "__phoneService"
            anchors.verticalCenter: parent.verticalCenter
            text: menu.__registered ? qsTr("Connected") : qsTr("Not connected")
            font.family: Fonts.regular
            font.pixelSize: 13
            color: CurrentStyle.object.popupListForLightBackground.buttonStyle.textNormalColor
        }
    }
}

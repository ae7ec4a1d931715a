import QtQuick
import Components as Components
import zuv.settings

// "Auto login", bound both ways to the stored preference.
Row {
    spacing: 8

    Components.Switcher {
        objectName: "autoLoginSwitch"
        activeFocusOnTab: true
        anchors.verticalCenter: parent.verticalCenter
        checked: ZUVSettings.autoLogin
        onClicked: ZUVSettings.autoLogin = checked
    }

    Components.Label {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Auto login")
    }
}

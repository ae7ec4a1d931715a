import QtQuick
import Styles
import zuv.utility 1.0

// The password field of the sign-in forms, with the button that shows or
// hides what was typed.
AuthField {
    id: passwordField

    property bool revealed: false

    placeholderText: qsTr("Password")
    echoMode: revealed ? TextInput.Normal : TextInput.Password
    rightPadding: __toggle.width

    AuthToolButton {
        id: __toggle
        objectName: "revealButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        iconSize: 18
        style: CurrentStyle.object.toolButton2
        activeFocusOnTab: false
        iconSource: ZUVUtility.getImage(passwordField.revealed ? "visibility_off.svg" : "visibility.svg")
        tip: passwordField.revealed ? qsTr("Hide password") : qsTr("Show password")
        onClicked: passwordField.revealed = !passwordField.revealed
    }
}

import QtQuick
import Styles
import zuv.enums 1.0
import Components as Components
import zuv.shell

// The code the platform asked for to finish a password sign-in.
AuthForm {
    id: form

    property string username: ""
    property string password: ""

    cancellable: true
    submitButton: verifyButton

    Components.Label {
        width: parent.width
        font.pixelSize: 16
        text: qsTr("Two-factor authentication")
    }

    AuthField {
        id: codeField
        onSubmitted: form.submit()
        objectName: "codeField"
        width: parent.width
        placeholderText: qsTr("Enter verification code")
        inputMethodHints: Qt.ImhDigitsOnly
        // Digits only: a code may begin with a zero.
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        focus: true
    }

    ConnectingIndicator {}

    AuthMessage {
        messages: ({ [AuthStatus.TFACodeError]: qsTr("Invalid code. Please try again") })
    }

    AuthButton {
        id: verifyButton
        objectName: "verifyButton"
        width: parent.width
        text: qsTr("Verify")
        enabled: codeField.text !== "" && !ZUVShell.auth.signingIn
        onClicked: ZUVShell.auth.tfaLogin(form.username, form.password, codeField.text)
    }

    AuthButton {
        objectName: "backButton"
        width: parent.width
        style: CurrentStyle.object.button4
        text: qsTr("Back")
        onClicked: form.cancelClicked()
    }
}

import QtQuick
import Styles
import zuv.enums 1.0
import Components as Components
import zuv.shell

// Sign-in of an account not stored yet: e-mail address and password.
AuthForm {
    id: form

    submitButton: loginButton

    AuthField {
        id: emailField
        onSubmitted: form.submit()
        objectName: "emailField"
        width: parent.width
        placeholderText: qsTr("Email")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        focus: true
    }

    PasswordField {
        id: passwordField
        onSubmitted: form.submit()
        objectName: "passwordField"
        width: parent.width
    }

    ConnectingIndicator {}

    AuthMessage {
        messages: ({ [AuthStatus.CredentialsError]: qsTr("Invalid username or password. Please try again") })
    }

    AutoLoginSwitch {}

    AuthButton {
        id: loginButton
        objectName: "loginButton"
        width: parent.width
        text: qsTr("Login")
        enabled: emailField.text !== "" && passwordField.text !== "" && !ZUVShell.auth.signingIn
        onClicked: ZUVShell.auth.login(emailField.text, passwordField.text)
    }

    AuthButton {
        objectName: "ssoButton"
        width: parent.width
        style: CurrentStyle.object.button5
        frameVisible: true
        text: qsTr("Login with Microsoft")
        onClicked: form.ssoClicked()
    }

    AuthButton {
        objectName: "forgotPasswordButton"
        anchors.horizontalCenter: parent.horizontalCenter
        style: CurrentStyle.object.button4
        text: qsTr("New user/Forgot password?")
        onClicked: Qt.openUrlExternally(ZUVProduct.resetPasswordUrl)
    }
}

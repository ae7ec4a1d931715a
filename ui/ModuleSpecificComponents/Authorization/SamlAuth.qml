import QtQuick
import Styles
import zuv.enums 1.0
import Components as Components
import zuv.shell

// Single sign-on: the address goes to the identity provider in the browser.
AuthForm {
    id: form

    cancellable: true
    submitButton: ssoButton

    AuthField {
        id: emailField
        onSubmitted: form.submit()
        objectName: "emailField"
        width: parent.width
        placeholderText: qsTr("Email")
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        focus: true
    }

    AuthMessage {
        messages: ({ [AuthStatus.SamlAliasNotFound]: qsTr("This email is not associated with any SSO account") })
    }

    AuthButton {
        id: ssoButton
        objectName: "ssoButton"
        width: parent.width
        text: qsTr("Login with Microsoft")
        // Waits while the sign-in URL is being fetched.
        enabled: emailField.text !== "" && !ZUVShell.saml.blocked
        onClicked: ZUVShell.saml.login(emailField.text)
    }

    AuthButton {
        objectName: "backButton"
        width: parent.width
        style: CurrentStyle.object.button4
        text: qsTr("Back")
        onClicked: form.cancelClicked()
    }
}

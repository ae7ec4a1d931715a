import QtQuick
import Styles
import zuv.enums 1.0
import Components as Components
import zuv.shell
import zuv.objects
import zuv.settings

// Sign-in as one of the stored accounts: with its stored refresh token, or
// with the password when there is none or it was refused.
AuthForm {
    id: form

    readonly property ZUVUserRecord __selected: ZUVSettings.selectedUserShared
    readonly property int __status: ZUVShell.auth.status
    readonly property bool passwordNeeded: !__selected || __selected.refreshToken === ""
                                           || __status === AuthStatus.RefreshTokenError
                                           || __status === AuthStatus.SamlAliasNotFound
                                           || __status === AuthStatus.CredentialsError

    submitButton: loginButton

    Components.Dropdown {
        id: userDropdown
        objectName: "userDropdown"
        width: parent.width
        popupModel: ZUVSettings.usersShared
        currentIndex: form.__selected ? ZUVSettings.usersShared.findIndex(form.__selected.id) : -1
        activeFocusOnTab: true
        Keys.onSpacePressed: openPopup()
        onClicked: (itemId) => {
            ZUVSettings.selectUserShared(itemId)
            ZUVSettings.selectUserLocal(itemId)
        }
    }

    PasswordField {
        id: passwordField
        onSubmitted: form.submit()
        objectName: "passwordField"
        width: parent.width
        visible: form.passwordNeeded
        focus: visible
    }

    ConnectingIndicator {}

    AuthMessage {
        messages: ({
            [AuthStatus.CredentialsError]: qsTr("Invalid username or password. Please try again"),
            [AuthStatus.RefreshTokenError]: qsTr("Token expired. Please re-enter password"),
            [AuthStatus.SamlAliasNotFound]: qsTr("This email is not associated with any SSO account")
        })
    }

    AutoLoginSwitch {}

    AuthButton {
        id: loginButton
        objectName: "loginButton"
        width: parent.width
        text: qsTr("Login")
        enabled: userDropdown.displayText !== "" && !ZUVShell.auth.signingIn
        onClicked: ZUVShell.auth.login(userDropdown.displayText,
                                                     passwordField.visible ? passwordField.text : "")
    }

    AuthButton {
        objectName: "differentUserButton"
        width: parent.width
        style: CurrentStyle.object.button4
        text: qsTr("Login with different user")
        onClicked: form.newUserClicked()
    }

    AuthButton {
        objectName: "forgotPasswordButton"
        anchors.horizontalCenter: parent.horizontalCenter
        style: CurrentStyle.object.button4
        text: qsTr("Forgot password?")
        onClicked: Qt.openUrlExternally(ZUVProduct.resetPasswordUrl)
    }
}

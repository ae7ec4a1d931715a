import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import zuv.settings

// What the exit and logout confirmations share: a question, "Forget my
// account", and a button that lets the window close before leaving.
Components.Popup {
    id: leaveConfirmation

    property alias text: __text.text
    property alias acceptText: __accept.text
    property bool uncheckOnCancel: false
    // Runs after the account is forgotten (when asked) and the close allowed.
    property var leave: () => {}

    function __leave() {
        if (__forget.checked)
            ZUVSettings.removeCurrentAccount()
        Components.Shell.forceClose = true
        // Through a local: qmllint cannot tell a function-holding property from a method.
        const then = leaveConfirmation.leave
        then()
    }

    ColumnLayout {
        width: 340
        spacing: 20

        Text {
            id: __text
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.family: Fonts.regular
            font.pixelSize: 13
            color: "#757575"
        }

        Components.CheckBox {
            id: __forget
            objectName: "__forgetAccount"
            text: qsTr("Forget my account")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Components.RectButton {
                id: __accept
                objectName: "__acceptButton"
                Layout.fillWidth: true
                onClicked: leaveConfirmation.__leave()
            }

            Components.RectButton {
                objectName: "__cancelButton"
                Layout.fillWidth: true
                text: qsTr("Cancel")
                style: CurrentStyle.object.button5
                onClicked: {
                    if (leaveConfirmation.uncheckOnCancel)
                        __forget.checked = false
                    leaveConfirmation.hide()
                }
            }
        }
    }
}

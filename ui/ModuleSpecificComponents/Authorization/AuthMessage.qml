import QtQuick
import zuv.enums 1.0
import Components as Components
import zuv.shell

// The message line of a sign-in form: the text of the login status when the
// form names one for it, or when every form tells it, and nothing (no room
// taken) otherwise.
Components.Label {
    // Login status -> text shown for it.
    property var messages: ({})
    readonly property var __common: ({
        [AuthStatus.ServerUnreachable]: qsTr("The server cannot be reached. Please check your connection and try again"),
        [AuthStatus.UnknownError]: qsTr("The sign-in failed. Please try again")
    })
    readonly property int __status: ZUVShell.auth.status

    objectName: "authMessage"
    width: parent ? parent.width : implicitWidth
    height: text === "" ? 0 : contentHeight
    visible: text !== ""
    error: true
    // Wrapped lines take the room they need.
    elide: Text.ElideNone
    textFormat: Text.PlainText
    text: messages[__status] ?? __common[__status] ?? ""
}

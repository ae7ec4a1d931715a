import QtQuick
import zuv.enums 1.0
import "../../Components" as Components

// The message line of a sign-in form: the text of the login status when the
// form names one for it, and nothing (no room taken) otherwise.
Components.Label {
    // Login status -> text shown for it.
    property var messages: ({})

    objectName: "authMessage"
    width: parent ? parent.width : implicitWidth
    height: text === "" ? 0 : contentHeight
    visible: text !== ""
    error: true
    // Wrapped lines take the room they need.
    elide: Text.ElideNone
    textFormat: Text.PlainText
    text: messages[ZUVApplication.modules.auth.status] ?? ""
}

import QtQuick
import Components as Components

// A field of the sign-in forms. Return and Enter submit the form here and
// Tab moves on: no key reaches the user's shortcuts (Enter calls the
// selected contact, Tab switches the selected result).
Components.LineEdit {
    signal submitted()

    userShortcuts: false

    Keys.onReturnPressed: submitted()
    Keys.onEnterPressed: submitted()
}

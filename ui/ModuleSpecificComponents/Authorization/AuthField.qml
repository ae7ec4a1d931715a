import QtQuick
import Components as Components

// A field of the sign-in forms. Return and Enter submit the form here: they
// must not reach the user's shortcuts (Enter calls the selected contact).
Components.LineEdit {
    signal submitted()

    Keys.onReturnPressed: submitted()
    Keys.onEnterPressed: submitted()
}

import QtQuick
import Components as Components

// A button of the sign-in forms: Tab reaches it, Space, Return and Enter press it.
Components.RectButton {
    activeFocusOnTab: true
}

// The shortcuts page comes with the shortcut capture.
PagePlaceholder {
    text: qsTr("Keyboard shortcuts are not available yet.")
}

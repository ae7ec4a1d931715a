// The audio preferences come with the softphone's audio devices.
PagePlaceholder {
    text: qsTr("Audio preferences are not available yet.")
}

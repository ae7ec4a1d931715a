// Asks before the program quits.
LeaveConfirmation {
    objectName: "exitConfirmationWindow"
    title: qsTr("Close this app?")
    text: qsTr("Are you sure you want to exit?")
    acceptText: qsTr("Exit application")
    uncheckOnCancel: true
    leave: () => Qt.quit()
}

// Asks before the program quits.
LeaveConfirmation {
    objectName: "exitConfirmationWindow"
    title: "Close this app?"
    text: "Are you sure you want to exit?"
    acceptText: "Exit application"
    uncheckOnCancel: true
    leave: () => Qt.quit()
}

import zuv.shell
// Asks before signing out.
LeaveConfirmation {
    objectName: "logoutConfirmationWindow"
    title: qsTr("Log out")
    text: qsTr("You will be returned to login screen")
    acceptText: qsTr("Logout")
    leave: () => ZUVShell.logout()
}

// Asks before signing out.
LeaveConfirmation {
    objectName: "logoutConfirmationWindow"
    title: "Log out"
    text: "You will be returned to login screen"
    acceptText: "Logout"
    leave: () => ZUVApplication.logout()
}

ComponentRoot {
    cases: "TrayNotificationsCases.qml"
}

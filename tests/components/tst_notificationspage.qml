ComponentRoot {
    cases: "NotificationsPageCases.qml"
}

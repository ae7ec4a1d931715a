ComponentRoot {
    cases: "DashboardCases.qml"
}

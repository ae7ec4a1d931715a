ComponentRoot {
    cases: "AutomationsCases.qml"
}

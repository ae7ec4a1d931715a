ComponentRoot {
    cases: "TogglesCases.qml"
}

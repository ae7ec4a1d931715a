ComponentRoot {
    cases: "ButtonsCases.qml"
}

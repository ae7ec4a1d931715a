ComponentRoot {
    cases: "SmsCases.qml"
}

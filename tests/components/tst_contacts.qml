ComponentRoot {
    cases: "ContactsCases.qml"
}

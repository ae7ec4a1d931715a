ComponentRoot {
    cases: "CallsCases.qml"
}

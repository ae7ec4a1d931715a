ComponentRoot {
    cases: "BasicsCases.qml"
}

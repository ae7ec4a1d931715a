ComponentRoot {
    cases: "InputsCases.qml"
}

ComponentRoot {
    cases: "CallDetailsCases.qml"
}

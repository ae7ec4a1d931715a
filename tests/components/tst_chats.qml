ComponentRoot {
    cases: "ChatsCases.qml"
}

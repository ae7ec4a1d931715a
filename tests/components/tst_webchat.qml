ComponentRoot {
    cases: "WebchatCases.qml"
}

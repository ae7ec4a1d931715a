ComponentRoot {
    cases: "AudioPageCases.qml"
}

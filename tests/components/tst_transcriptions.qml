ComponentRoot {
    cases: "TranscriptionsCases.qml"
}

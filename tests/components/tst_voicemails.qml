ComponentRoot {
    cases: "VoicemailsCases.qml"
}

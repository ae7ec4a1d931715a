ComponentRoot {
    cases: "WebchatHistoryCases.qml"
}

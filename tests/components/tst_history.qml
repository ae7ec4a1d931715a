ComponentRoot {
    cases: "HistoryCases.qml"
}

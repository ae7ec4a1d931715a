ComponentRoot {
    cases: "IndicatorsCases.qml"
}

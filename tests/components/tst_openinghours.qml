ComponentRoot {
    cases: "OpeningHoursCases.qml"
}

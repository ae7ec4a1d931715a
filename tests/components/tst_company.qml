ComponentRoot {
    cases: "CompanyCases.qml"
}

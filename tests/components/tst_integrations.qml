ComponentRoot {
    cases: "IntegrationsCases.qml"
}

ComponentRoot {
    cases: "TransferCases.qml"
}

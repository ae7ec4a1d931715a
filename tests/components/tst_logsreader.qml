ComponentRoot {
    cases: "LogsReaderCases.qml"
}

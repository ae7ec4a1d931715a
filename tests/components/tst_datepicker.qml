ComponentRoot {
    cases: "DatePickerCases.qml"
}

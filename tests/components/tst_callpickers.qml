ComponentRoot {
    cases: "CallPickersCases.qml"
}

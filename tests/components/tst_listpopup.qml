ComponentRoot {
    cases: "ListPopupCases.qml"
}

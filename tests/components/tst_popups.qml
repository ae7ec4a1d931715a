ComponentRoot {
    cases: "PopupsCases.qml"
}

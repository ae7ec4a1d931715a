ComponentRoot {
    cases: "TabsCases.qml"
}

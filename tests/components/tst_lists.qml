ComponentRoot {
    cases: "ListsCases.qml"
}

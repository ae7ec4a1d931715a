ComponentRoot {
    cases: "ProfileViewsCases.qml"
}

ComponentRoot {
    cases: "SignInScreensCases.qml"
}

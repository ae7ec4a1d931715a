ComponentRoot {
    cases: "ModulesCases.qml"
}

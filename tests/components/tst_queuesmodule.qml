ComponentRoot {
    cases: "QueuesModuleCases.qml"
}

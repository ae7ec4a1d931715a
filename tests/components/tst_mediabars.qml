ComponentRoot {
    cases: "MediaBarsCases.qml"
}

ComponentRoot {
    cases: "QueueViewsCases.qml"
}

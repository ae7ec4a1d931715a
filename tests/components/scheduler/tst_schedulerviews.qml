import ".."

ComponentRoot {
    cases: Qt.resolvedUrl("SchedulerViewsCases.qml")
}

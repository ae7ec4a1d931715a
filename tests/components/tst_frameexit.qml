FrameRoot {
    cases: "FrameExitCases.qml"
}

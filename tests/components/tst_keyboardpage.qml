FrameRoot {
    cases: "KeyboardPageCases.qml"
}

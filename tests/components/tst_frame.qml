FrameRoot {
    cases: "FrameCases.qml"
}

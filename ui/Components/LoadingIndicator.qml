import QtQuick

// A spinner: a quarter arc that turns while running, in about ten steps a
// turn (each step draws the whole window again), drawn once and then only
// turned.
Canvas {
    id: loadingIndicator

    property color color: "#333333"
    property int lineWidth: 3
    property bool running: true
    // Of one turn, in ms.
    property int duration: 1000

    implicitWidth: 32
    implicitHeight: 32
    rotation: 360 * __turn.progress

    onColorChanged: requestPaint()
    onLineWidthChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const context = getContext("2d")
        context.reset()
        // A canvas too small for the line draws nothing rather than a negative radius.
        const radius = Math.max(0, (Math.min(width, height) - lineWidth) / 2)
        context.beginPath()
        context.arc(width / 2, height / 2, radius, -Math.PI / 2, 0)
        context.lineWidth = lineWidth
        context.lineCap = "round"
        context.strokeStyle = color
        context.stroke()
    }

    SteppedAnimation {
        id: __turn
        objectName: "__turn"
        active: loadingIndicator.running
        duration: loadingIndicator.duration
        frameRate: Math.max(1, Math.round(10000 / Math.max(1, loadingIndicator.duration)))
    }
}

import QtQuick

// The ground of a module: a click on its empty space takes the keyboard
// focus and goes no further, so nothing under the module reacts to it.
MouseArea {
    id: moduleBase

    required property Item fadeAnimationTarget

    signal fadeOutFinished()

    function fadeIn() {
        fadeOutAnimation.stop()
        fadeInAnimation.restart()
    }

    function fadeOut() {
        fadeInAnimation.stop()
        fadeOutAnimation.restart()
    }

    onPressed: forceActiveFocus()

    NumberAnimation {
        id: fadeInAnimation
        target: moduleBase.fadeAnimationTarget
        property: "opacity"
        from: 0
        to: 1
        duration: 150
        easing.type: Easing.InOutQuad
    }

    NumberAnimation {
        id: fadeOutAnimation
        target: moduleBase.fadeAnimationTarget
        property: "opacity"
        from: 1
        to: 0
        duration: 150
        easing.type: Easing.InOutQuad
        onFinished: moduleBase.fadeOutFinished()
    }
}

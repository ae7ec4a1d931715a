import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import Components as Components
import zuv.shell

// Covers the window after a sign-in while the workspace fills: it goes once
// the data of the sign-in has arrived (the start chain's loading), the
// workspace has been made and the program is idle again, and at the latest
// after the watchdog. Its text
// says which stage it waits for.
Rectangle {
    id: screen

    readonly property AppStyle __appStyle: CurrentStyle.object.app
    readonly property color __background: __appStyle.authBackgroundColor
    // The data of the sign-in, stage by stage.
    readonly property ZUVStartChain __chain: ZUVShell.startChain
    // Indexed by the stage awaited; the first while nothing is.
    readonly property var __texts: [qsTr("Loading your workspace.."), qsTr("Fetching contacts.."),
                                    qsTr("Setting things up.."), qsTr("Almost ready..")]
    readonly property string message: __texts[__chain.loading ? __chain.awaitedStage + 1 : 0]
    property bool __signedIn: false
    // Whether the workspace under the screen has been made: the screen does
    // not go before it, or the window would show an empty workspace.
    property bool workspaceReady: true

    // The fade-out begins: the main window goes visible under the screen.
    signal fadeOutStarted()
    signal closed()

    function fadeOut() {
        if (!visible || __fade.running)
            return
        __watchdog.stop()
        __idleProbe.stop()
        fadeOutStarted()
        __fade.start()
    }

    function __show() {
        __fade.stop()
        opacity = 1
        visible = true
        __watchdog.restart()
        // The sign-in's first stage starts after this (the views hear a
        // signal before the program does): its loading counts a turn later.
        __afterLoading.restart()
    }

    function __hide() {
        __fade.stop()
        __watchdog.stop()
        __idleProbe.stop()
        visible = false
    }

    objectName: "dataLoaderScreen"
    visible: false
    color: __background

    // Swallows the input meant for the workspace under it.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    // Success comes again with every reconnection of the event channel;
    // only a new sign-in has a workspace to fill.
    function __followSignIn() {
        const signedIn = ZUVShell.auth.status === AuthStatus.Success
        if (signedIn && !__signedIn)
            __show()
        else if (!signedIn)
            __hide()
        __signedIn = signedIn
    }

    // Made by a sign-in, the screen shows at once.
    Component.onCompleted: __followSignIn()

    Connections {
        target: ZUVShell.auth
        function onStatusChanged() { screen.__followSignIn() }
    }

    Connections {
        target: screen.__chain

        // After the event that brought the last data has been handled; a
        // stage that starts loading again stops the probe.
        function onLoadingChanged() {
            if (!screen.__chain.loading) {
                __afterLoading.restart()
                return
            }
            __afterLoading.stop()
            __idleProbe.stop()
        }
    }

    // Once the event loop has handled what is queued.
    Timer {
        id: __afterLoading
        interval: 0
        onTriggered: screen.__startIdleProbe()
    }

    onWorkspaceReadyChanged: {
        if (workspaceReady)
            __afterLoading.restart()
    }

    function __startIdleProbe() {
        if (!visible || __fade.running || __idleProbe.running || __chain.loading || !workspaceReady)
            return
        __idleProbe.startedAt = Date.now()
        __idleProbe.expected = __idleProbe.startedAt + __idleProbe.interval
        __idleProbe.start()
    }

    Timer {
        id: __watchdog
        objectName: "watchdog"
        interval: 60000
        onTriggered: screen.fadeOut()
    }

    // A tick that comes nearly on time means the program has caught up.
    Timer {
        id: __idleProbe

        property double startedAt: 0
        property double expected: 0

        objectName: "idleProbe"
        interval: 150
        repeat: true
        onTriggered: {
            const now = Date.now()
            if (now - expected < 100 || now - startedAt >= 10000)
                screen.fadeOut()
            else
                expected = now + interval
        }
    }

    NumberAnimation {
        id: __fade
        target: screen
        property: "opacity"
        to: 0
        duration: 500
        onFinished: {
            screen.visible = false
            screen.closed()
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 24

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: screen.__appStyle.authFormLogoImage !== ""
            source: visible ? "file:" + ZUVUtility.assetsDir() + screen.__appStyle.authFormLogoImage : ""
        }

        Components.LoadingIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            running: screen.visible
            color: __message.color
        }

        Text {
            id: __message
            objectName: "loadingText"
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: Fonts.regular
            font.pixelSize: 16
            text: screen.message
            // Readable on both light and dark brand backgrounds.
            color: 0.2126 * screen.__background.r + 0.7152 * screen.__background.g
                   + 0.0722 * screen.__background.b < 0.45 ? "#FFFFFF" : "#333333"

            Behavior on text {
                SequentialAnimation {
                    NumberAnimation { target: __message; property: "opacity"; to: 0; duration: 200 }
                    PropertyAction {}
                    NumberAnimation { target: __message; property: "opacity"; to: 1; duration: 200 }
                }
            }
        }
    }
}

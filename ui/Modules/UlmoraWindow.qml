import QtQuick
import QtQuick.Window
import zuv.components 1.0
import zuv.objects 1.0
import zuv.messaging
import zuv.shell
import zuv.settings
import zuv.contactcentre
import zuv.enums 1.0
import zuv.calls

// The program's only top-level window: its widths, its place on the screens
// from one start to the next, minimising, stay-on-top and fullscreen.
Window {
    id: ulmoraWindow

    // End of a width change to the expanded or the slim mode.
    signal expandingFinished()
    signal collapsingFinished()
    signal windowActivated()

    // When true a close request really closes.
    property bool forceClose: false
    property bool isAuthorized: false
    // Once closing, the window's state is no longer saved.
    property bool isClosing: false
    // The unread badge or the warning, for the tray; empty when neither shows.
    readonly property url taskbarPicture: taskbarNotifier.picture

    readonly property int minimumSlimAppWidth: 360 + 64
    readonly property int minimumExpandedAppWidth: 944
    readonly property int minimumAppHeight: 754
    readonly property bool collapseAnimationRunning: __collapseAnimation.running
    readonly property bool expandAnimationRunning: __expandAnimation.running
    readonly property bool resizeAnimationRunning: collapseAnimationRunning || expandAnimationRunning
    readonly property bool isCollapsed: ulmoraWindow.width === minimumSlimAppWidth && __slim
    // Geometry to come back to after fullscreen.
    property rect beforeMaximizedGeometry

    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property ZUVUserRecord __local: ZUVSettings.selectedUserLocal
    readonly property bool __slim: __local ? __local.windowSlim : false
    readonly property bool __animationsOn: ZUVSettings.selectedUserShared.enableAnimations ?? false
    readonly property int __widthUnbounded: 16777215
    property int __outgoingCallsSeen: 0

    function collapse() {
        __openWidthBounds()
        if (__animationsOn) {
            __collapseAnimation.restart()
        } else {
            width = minimumSlimAppWidth
            __endCollapse()
        }
    }

    function expand() {
        __openWidthBounds()
        if (__animationsOn) {
            __expandAnimation.restart()
        } else {
            width = minimumExpandedAppWidth
            __endExpand()
        }
    }

    function expandWithoutAnimation() {
        __slimWatch.enabled = false
        // The slim mode's maximum would hold the window at its slim width.
        maximumWidth = __widthUnbounded
        minimumWidth = minimumExpandedAppWidth
        width = minimumExpandedAppWidth
        if (__local)
            __local.windowSlim = false
        expandingFinished()
        __slimWatch.enabled = true
    }

    function toggleMaximized() {
        if (visibility === Window.Maximized || visibility === Window.FullScreen) {
            showNormal()
        } else {
            expandWithoutAnimation()
            showMaximized()
        }
    }

    function enableFullscreen() {
        beforeMaximizedGeometry = Qt.rect(x, y, width, height)
        maximumWidth = __widthUnbounded
        // Full HD where the screen has room; never larger than the screen.
        __placement.fitOperatorMode()
        showMaximized()
    }

    function disableFullscreen() {
        minimumWidth = minimumExpandedAppWidth
        minimumHeight = minimumAppHeight
        showNormal()
        x = beforeMaximizedGeometry.x
        y = beforeMaximizedGeometry.y
        width = beforeMaximizedGeometry.width
        height = beforeMaximizedGeometry.height
        maximumWidth = Qt.binding(() => __slim && !resizeAnimationRunning
                                  ? minimumSlimAppWidth : __widthUnbounded)
    }

    function screenId(screen) {
        return __placement.screenIdOf(screen)
    }

    function checkScreenGeometry(screen) {
        return __placement.storedPositionOn(screen)
    }

    // Stay-on-top is a preference of its own: it holds also when the stored
    // place is gone.
    function loadWindowState() {
        if (!__local)
            return
        const slim = __local.windowSlim
        minimumWidth = slim ? minimumSlimAppWidth : minimumExpandedAppWidth
        maximumWidth = slim ? minimumSlimAppWidth : __widthUnbounded
        __placement.restore(slim ? minimumSlimAppWidth : 0)
        if (__shared?.stayOnTop ?? false)
            flags |= Qt.WindowStaysOnTopHint
    }

    function saveWindowState() {
        __placement.save()
    }

    function __openWidthBounds() {
        minimumWidth = 0
        maximumWidth = __widthUnbounded
    }

    function __endCollapse() {
        minimumWidth = minimumSlimAppWidth
        maximumWidth = minimumSlimAppWidth
        collapsingFinished()
    }

    function __endExpand() {
        minimumWidth = minimumExpandedAppWidth
        maximumWidth = __widthUnbounded
        expandingFinished()
    }

    flags: Qt.Window | Qt.WindowSystemMenuHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
           | Qt.CustomizeWindowHint | Qt.WindowMinMaxButtonsHint
    width: 952
    height: 762
    minimumHeight: minimumAppHeight
    visible: true
    color: "transparent"
    title: ZUVProduct.name

    onVisibilityChanged: () => {
        // Out of the taskbar, still reachable from the tray; without a tray
        // a hidden window could not be brought back.
        if (visibility === Window.Minimized && (__shared?.appMinimizeToTray ?? false)
                && ZUVShell.osServices.systemTrayAvailable)
            hide()
    }
    onClosing: close => {
        if ((__shared?.appMinimizeOnClose ?? false) && !forceClose) {
            close.accepted = false
            showMinimized()
        } else {
            isClosing = true
        }
    }

    Component.onCompleted: {
        beforeMaximizedGeometry = Qt.rect(x, y, 952, 762)
        minimumWidth = minimumExpandedAppWidth
        maximumWidth = __widthUnbounded
    }

    // Stores the place on every change between sign-in and closing.
    ZUVWindowPlacement {
        id: __placement

        window: ulmoraWindow
        record: ulmoraWindow.__local
        saving: ulmoraWindow.isAuthorized && !ulmoraWindow.isClosing
        minimumSize.width: ulmoraWindow.minimumExpandedAppWidth
        minimumSize.height: ulmoraWindow.minimumAppHeight
    }

    NumberAnimation {
        id: __collapseAnimation

        target: ulmoraWindow
        property: "width"
        to: ulmoraWindow.minimumSlimAppWidth
        duration: 350
        easing.type: Easing.OutQuad
        onFinished: ulmoraWindow.__endCollapse()
    }

    NumberAnimation {
        id: __expandAnimation

        target: ulmoraWindow
        property: "width"
        to: ulmoraWindow.minimumExpandedAppWidth
        duration: 350
        easing.type: Easing.OutQuad
        onFinished: ulmoraWindow.__endExpand()
    }

    Connections {
        id: __slimWatch

        target: ulmoraWindow.__local
        function onWindowSlimChanged() {
            if (!ulmoraWindow.__local.windowSlim)
                ulmoraWindow.expand()
        }
    }

    ZUVTaskbarNotifier {
        id: taskbarNotifier

        objectName: "taskbarNotifier"
        value: {
            return ZUVMessaging.unreadVoicemailsCount + ZUVMessaging.unreadRecordingsCount
                    + ZUVMessaging.unreadMissedCallsCount + ZUVMessaging.unreadChatMessagesCount
                    + ZUVContactCentre.unreadWebchatMessagesCount + ZUVMessaging.unreadTicketsCommonCount
        }
        error: !ZUVShell.connectionManager.connected && ulmoraWindow.isAuthorized
    }

    Connections {
        target: ZUVCalls.calls
        function onCountChanged() {
            if (ZUVCalls.calls.count === 0 && (ulmoraWindow.__shared?.appMinimizeOnCallHangup ?? false))
                ulmoraWindow.showMinimized()
        }
    }

    Connections {
        target: ZUVCalls.callsManager
        function onNewIncomingCall() {
            ulmoraWindow.alert(3600000)
            if (ulmoraWindow.__shared?.appRaiseOnIncomingCall ?? false) {
                ulmoraWindow.show()
                ZUVShell.raiseAndActivate()
            }
        }
    }

    Connections {
        target: ZUVCalls.outgoingCalls
        function onCountChanged() {
            const count = ZUVCalls.outgoingCalls.count
            if (count > ulmoraWindow.__outgoingCallsSeen) {
                ulmoraWindow.alert(3600000)
                if (ulmoraWindow.__shared?.appRaiseOnOutgoingCall ?? false) {
                    ulmoraWindow.show()
                    ZUVShell.raiseAndActivate()
                }
            }
            ulmoraWindow.__outgoingCallsSeen = count
        }
    }
}

import QtQuick
import QtQuick.Window
import zuv.enums 1.0
import zuv.messaging
import Styles
import Components as Components
import Modules as Modules
import ModuleSpecificComponents.AppWindow as AppWindow
import zuv.shell
import zuv.settings
import zuv.sip
import zuv.contacts

Modules.UlmoraWindow {
    id: window

    readonly property int openOverlayCount: Components.Shell.openOverlayCount
    property real _rootPageBlur: openOverlayCount > 0 ? 1.0 : 0
    property real _rootLoaderBlur: (sideMenu?.expanded ?? false) && openOverlayCount === 0 ? 1.0 : 0

    // The side menu, once a sign-in has made it. Untyped, so that its
    // document loads with it.
    readonly property var sideMenu: sideMenuLoader.item
    readonly property bool __animationsOn: ZUVSettings.selectedUserShared.enableAnimations ?? false

    objectName: "applicationWindow"
    forceClose: Components.Shell.forceClose

    Behavior on _rootPageBlur {
        enabled: window.__animationsOn
        NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
    }
    Behavior on _rootLoaderBlur {
        enabled: window.__animationsOn
        NumberAnimation { duration: 300; easing.type: Easing.InOutQuad }
    }

    Components.GlobalSignals { id: globalSignals }
    // The one instance of each shared object, for every view and component.
    Component.onCompleted: {
        Components.Shell.globalSignals = globalSignals
        Components.Shell.emojiModel = Qt.binding(() => emojiModelLoader.item)
        Components.Shell.closing = Qt.binding(() => window.isClosing)
        Components.Shell.sideMenu = Qt.binding(() => sideMenuLoader.item)
    }
    // The italic faces of the messages come with the dashboards.
    Binding {
        target: Fonts
        property: "italicFaces"
        value: true
        when: rootLoader.active
        restoreMode: Binding.RestoreNone
    }
    // Whether the first workspace has been made. What comes with it is made
    // after it, between frames: the loading screen waits for the workspace,
    // and would otherwise share the frames' spare time with all of it.
    property bool __workspaceMade: false
    Binding {
        target: window
        property: "__workspaceMade"
        value: true
        when: rootLoader.status === Loader.Ready
        restoreMode: Binding.RestoreNone
    }
    // The emoji of the chat's pickers and messages.
    Loader {
        id: emojiModelLoader
        active: window.__workspaceMade
        asynchronous: true
        sourceComponent: EmojiModel {}
    }

    Binding {
        target: ZUVShell
        property: "isWindowActive"
        value: window.active && window.visible
    }

    Connections {
        target: ZUVShell.auth
        function onStatusChanged() {
            if (ZUVShell.auth.status === AuthStatus.Success) {
                dataLoaderScreenLoader.active = true
                window.loadWindowState()
                window.isAuthorized = true
                zuvAuth.visible = false
                // Under the loading screen the workspace is not drawn: each
                // of the screen's frames would draw it all again.
                rootLoader.visible = !((dataLoaderScreenLoader.item as Item)?.visible ?? false)
                // Made a turn later: the views hear of the sign-in before the
                // program does, whose first requests go out meanwhile.
                Qt.callLater(window.__makeWorkspace)
            } else {
                window.isAuthorized = false
                rootLoader.visible = false
                zuvAuth.visible = true
            }
        }
    }

    // Asks for a restart when the event channel stays down after sign-in.
    Timer {
        id: connectionWatchdog

        objectName: "connectionWatchdog"
        interval: 120000
        running: !ZUVShell.connectionManager.connected && !ZUVShell.osServices.hibernated
                 && !zuvAuth.visible
        onTriggered: Components.Shell.madeMessageBox().show(qsTr("Warning"),
                                                            qsTr("Connection problem detected. Would you like to restart application?"),
                                                            true, true, restartAnswer)
    }

    Connections {
        id: restartAnswer

        target: null
        enabled: false
        function onOkClicked() {
            ZUVShell.restart()
        }
    }

    // The platform marks the own account hidden, or the directory could not
    // be loaded: the user is told, nothing waits for an answer.
    Connections {
        target: ZUVDirectory.contactsManager
        function onOwnUserIsHidden() {
            Components.Shell.madeMessageBox().show(qsTr("Warning"),
                                                   qsTr("Your user account is currently hidden, which could affect the functionality of the application. Please contact the administrator of your company to resolve this issue."),
                                                   true, false, null)
        }
        function onLoadFailed() {
            Components.Shell.madeMessageBox().show(qsTr("Warning"),
                                                   qsTr("Your colleagues and contacts could not be loaded. Sign out and sign in again to try once more."),
                                                   true, false, null)
        }
    }

    Connections {
        target: ZUVShell
        function onStyleChanged() {
            CurrentStyle.type = ZUVShell.currentStyleIndex === 0 ? CurrentStyle.Light : CurrentStyle.Dark
        }
    }

    Rectangle {
        anchors.fill: rootPage
        color: CurrentStyle.object?.app.canvasBackgroundColor ?? "transparent"
    }

    FocusScope {
        id: rootPage

        objectName: "rootPage"

        // The page keeps its size while the window's width animates, so the
        // views do not reflow at every step.
        Binding on width {
            value: window.width
            when: !window.resizeAnimationRunning
            restoreMode: Binding.RestoreNone
        }
        Binding on height {
            value: window.height
            when: !window.resizeAnimationRunning
            restoreMode: Binding.RestoreNone
        }

        MouseArea {
            anchors.fill: parent
            onClicked: forceActiveFocus()
        }

        // Created only where the desktop has a tray: elsewhere Qt would
        // report an error at every start.
        Loader {
            id: trayLoader

            active: ZUVShell.osServices.systemTrayAvailable
            source: "qrc:///ui/ModuleSpecificComponents/AppWindow/TrayIcon.qml"

            Binding { target: trayLoader.item; property: "window"; value: window }
            Binding { target: trayLoader.item; property: "picture"; value: window.taskbarPicture }
        }

        // The desktop notifications are made after the workspace, between
        // frames, so that the first one does not wait for them; one that
        // comes sooner has them made at once and is handed on to them.
        Loader {
            id: trayNotificationsLoader
            active: window.__workspaceMade
            asynchronous: true
            source: "qrc:///ui/Modules/TrayNotifications.qml"
        }
        Connections {
            target: ZUVShell
            enabled: trayNotificationsLoader.status !== Loader.Ready

            function onRequestShowNotification(id, type, timeout, data) {
                trayNotificationsLoader.asynchronous = false
                window.__madeBy(trayNotificationsLoader).show(id, type, timeout, data)
            }
        }

        // Made once a new release is first announced, then kept.
        Loader {
            id: updateWindowLoader

            anchors.fill: parent
            z: 100
            active: false
            source: "qrc:///ui/Modules/NewUpdateWindow.qml"
        }
        Binding {
            target: updateWindowLoader
            property: "active"
            value: true
            when: ZUVPreferences.updaterManager.newVersionDetected
            restoreMode: Binding.RestoreNone
        }

        Modules.Auth {
            id: zuvAuth

            anchors.fill: parent
            formVisible: !((updateWindowLoader.item as Item)?.visible ?? false)
            Component.onCompleted: ZUVShell.markStartup("sign-in screen created")
        }

        Loader {
            id: rootLoader

            anchors.fill: parent
            anchors.topMargin: 5
            anchors.bottomMargin: 5
            anchors.rightMargin: 5
            anchors.leftMargin: (window.sideMenu?.collapsedWidth ?? 0) + 5
            asynchronous: true
            visible: false
            // Nothing of the dashboards loads before a sign-in needs them; once
            // loaded they stay, since Qt takes a dashboard still being built
            // asynchronously down with a crash.
            active: false
            onLoaded: ZUVShell.markStartup("dashboard created")
            source: ZUVSettings.selectedUserShared.fullscreenMode ?? false
                    ? "qrc:///ui/FullscreenModules/Dashboard.qml" : "qrc:///ui/Modules/Dashboard.qml"
        }

        // The blurs are made the first time they show.
        Loader {
            id: rootLoaderBlur

            anchors.fill: rootLoader
            active: visible
            visible: rootLoader.visible && window._rootLoaderBlur > 0
            source: "qrc:///ui/ModuleSpecificComponents/AppWindow/WindowBlur.qml"

            Binding { target: rootLoaderBlur.item; property: "source"; value: rootLoader }
            Binding { target: rootLoaderBlur.item; property: "amount"; value: window._rootLoaderBlur }
        }

        // Made with the dashboards, which it drives.
        Loader {
            id: sideMenuLoader

            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.margins: 5
            active: rootLoader.active
            visible: rootLoader.visible
            source: "qrc:///ui/ModuleSpecificComponents/AppWindow/SideMenu.qml"
        }
        Connections {
            target: window.sideMenu
            function onFullscreenModeApplied(on) {
                if (on)
                    window.enableFullscreen()
                else
                    window.disableFullscreen()
            }
        }
    }

    Loader {
        id: rootPageBlur

        objectName: "rootPageBlur"
        anchors.fill: rootPage
        active: visible
        visible: window._rootPageBlur > 0
        source: "qrc:///ui/ModuleSpecificComponents/AppWindow/WindowBlur.qml"

        Binding { target: rootPageBlur.item; property: "source"; value: rootPage }
        Binding { target: rootPageBlur.item; property: "amount"; value: window._rootPageBlur }
    }

    // The assistant panel (assistantWidget) goes here.
    AppWindow.TransferLoader { id: transferLoader }
    function __makeWorkspace() {
        if (window.isAuthorized)
            rootLoader.active = true
    }
    // Makes the loader's item if need be; untyped, so that its document
    // loads with it.
    function __madeBy(loader) {
        loader.active = true
        return loader.item
    }
    // The popups and windows the shell hands out.
    AppWindow.ShellPopups {
        id: shellPopups
        anchors.fill: parent
        dashboardsMade: window.__workspaceMade
    }

    // The loading screen, made by the first sign-in: at once, so that it
    // covers the window from the sign-in's first frame.
    Loader {
        id: dataLoaderScreenLoader

        anchors.fill: parent
        active: false
        source: "qrc:///ui/ModuleSpecificComponents/Authorization/DataLoaderScreen.qml"
    }
    Binding {
        target: dataLoaderScreenLoader.item
        property: "workspaceReady"
        value: rootLoader.status === Loader.Ready
        when: dataLoaderScreenLoader.item !== null
    }
    Connections {
        target: dataLoaderScreenLoader.item
        function onFadeOutStarted() {
            rootLoader.visible = window.isAuthorized
            ZUVShell.markStartup("loading screen fades")
        }
        function onClosed() {
            if (!(ZUVSettings.selectedUserShared.tutorialViewed ?? true))
                Components.Shell.guidedTour().show()
        }
    }
}

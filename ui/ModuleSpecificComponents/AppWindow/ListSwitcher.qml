import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.messaging
import zuv.shell
import zuv.settings
import zuv.contactcentre
import zuv.calls

// The tabs over the dashboard's left-hand list: 0 contacts, 1 chats,
// 2 queues, 3 calls. A navigation request selects the tab of its module.
Components.TabBar {
    id: listSwitcher

    // Set while a navigation request moves the tabs, so the dashboard does
    // not answer that move with a navigation of its own.
    property bool autoSelecting: false
    // Keeps the next "queueDetails" request from selecting the queues tab.
    property bool holdAutoNavigation: false
    property int callsCount: ZUVCalls.calls.count
    property bool transcriptionStarted: ZUVCalls.callsManager.transcriptionStarted

    readonly property bool __animated: ZUVSettings.selectedUserShared.enableAnimations ?? false
    readonly property bool __shortcutsEnabled: !Components.Shell.hotkeyCapturing

    function __selectByShortcut(index) {
        currentIndex = index
        Components.Shell.globalSignals?.activateSearchBar()
    }

    // Returns to the contacts tab when the calls tab cannot stay current.
    function __leaveCallsTab() {
        if (currentIndex === 3 && (!__callsTab.enabled || callsCount === 0))
            currentIndex = 0
    }

    function __followNavigation(moduleObjectName) {
        autoSelecting = true
        if (moduleObjectName === "callDetails") {
            currentIndex = 3
            Components.Shell.globalSignals?.requestInteractionsTab()
        } else if (moduleObjectName === "queueDetails") {
            if (!holdAutoNavigation)
                currentIndex = 2
        } else if (moduleObjectName === "chatDetails") {
            currentIndex = 1
        }
        holdAutoNavigation = false
        autoSelecting = false
    }

    objectName: "listSwitcher"
    height: 52

    onCallsCountChanged: __leaveCallsTab()

    Connections {
        target: ZUVShell
        function onModuleNavigationRequested(moduleObjectName) {
            listSwitcher.__followNavigation(moduleObjectName)
        }
    }

    // Diagnostics texts of the tabs ("tabButton_contacts", "tabButton_chat",
    // "tabButton_queues", "tabButton_call") wait for the diagnostics script.

    Components.TabToolButton {
        id: __contactsTab
        objectName: "contacts"
        height: listSwitcher.height
        iconSource: ZUVUtility.getImage("contact_phone.svg")
        iconSize: 24
        onDoubleClicked: {
            switchTab()
            listSwitcher.holdAutoNavigation = true
            ZUVShell.navigateTo("queueDetails")
        }

        Components.ToolButton {
            objectName: "__addContact"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            iconSource: ZUVUtility.getImage("add.svg")
            iconSize: 16
            style: CurrentStyle.object.tabBar.buttonStyle
            tip: qsTr("Add New Contact")
            onClicked: ZUVShell.navigateTo("contactCreator", { initNumber: "" })
        }

        Shortcut {
            sequence: "Ctrl+1"
            enabled: listSwitcher.__shortcutsEnabled
            onActivated: listSwitcher.__selectByShortcut(0)
        }
    }

    Components.TabToolButton {
        id: __chatsTab
        objectName: "chats"
        height: listSwitcher.height
        iconSource: ZUVUtility.getImage("chat.svg")
        iconSize: 24

        Components.CounterDot {
            x: 50
            minHeight: 3
            maxHeight: 0
            y: minHeight
            animateInterval: 20000
            count: __chatsTab.checked ? 0 : ZUVMessaging.unreadChatMessagesCount
        }

        SequentialAnimation {
            id: __chatsPulse
            loops: 3
            NumberAnimation { target: __chatsTab; property: "iconSize"; to: 28; duration: 150 }
            NumberAnimation { target: __chatsTab; property: "iconSize"; to: 24; duration: 150 }
        }

        Connections {
            target: ZUVMessaging.chatsManager
            function onUnreadMessageReceived() {
                __chatsPulse.restart()
            }
        }

        Shortcut {
            sequence: "Ctrl+2"
            enabled: listSwitcher.__shortcutsEnabled
            onActivated: listSwitcher.__selectByShortcut(1)
        }
    }

    Components.TabToolButton {
        id: __queuesTab
        objectName: "queues"
        height: listSwitcher.height
        iconSource: ZUVUtility.getImage("group.svg")
        iconSize: 24

        Components.CounterDot {
            x: 50
            minHeight: 3
            maxHeight: 0
            y: minHeight
            animateInterval: 10000
            count: __queuesTab.checked ? 0 : ZUVContactCentre.queuesOwnCallers.count
        }

        Shortcut {
            sequence: "Ctrl+3"
            enabled: listSwitcher.__shortcutsEnabled
            onActivated: listSwitcher.__selectByShortcut(2)
        }
    }

    Components.TabToolButton {
        id: __callsTab
        objectName: "calls"
        height: listSwitcher.height
        enabled: listSwitcher.callsCount > 0
        iconSource: ZUVUtility.getImage("call.svg")
        iconSize: 24
        onEnabledChanged: listSwitcher.__leaveCallsTab()

        Text {
            id: __transcriptionLabel
            objectName: "__transcriptionLabel"

            readonly property real __restY: 6

            x: parent.width / 2 + 10
            y: __restY
            text: qsTr("AI")
            font.family: Fonts.bold
            font.weight: Font.Bold
            font.pixelSize: 10
            color: CurrentStyle.object.app.accentColor
            opacity: listSwitcher.transcriptionStarted ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                enabled: listSwitcher.__animated
                NumberAnimation { duration: 300 }
            }

            Components.Bounce {
                active: listSwitcher.transcriptionStarted && listSwitcher.__animated
                restY: __transcriptionLabel.__restY
                peakY: __transcriptionLabel.__restY - 4
                interval: 10000
            }
        }

        Shortcut {
            sequence: "Ctrl+4"
            enabled: listSwitcher.__shortcutsEnabled && __callsTab.enabled
            onActivated: listSwitcher.__selectByShortcut(3)
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import "../../Diagnostics.js" as Diagnostics
import zuv.messaging
import zuv.routing
import zuv.shell
import zuv.settings
import zuv.backend
import zuv.contacts
import zuv.ai

// The module entries at the left edge of the main window. The entries form
// one exclusive group; currentButtonId names the checked one.
Item {
    id: sideMenu

    property string currentButtonId: ""
    property bool expanded: false
    readonly property int collapsedWidth: 56
    readonly property int expandedWidth: 286
    property SideMenuStyle style: CurrentStyle.object.sideMenu

    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool __animated: __shared?.enableAnimations ?? false
    readonly property bool __fullscreenMode: __shared?.fullscreenMode ?? false
    readonly property ZUVContact __ownUser: ZUVDirectory.ownUser as ZUVContact
    // The own presence: a schedule in effect rules unless a profile is forced.
    readonly property ZUVSchedule __ownSchedule: __ownUser && __ownUser.selectedProfileType !== ProfileType.Forced
                                                 ? __ownUser.activeSchedule : null

    readonly property var __diagnostics: Diagnostics
    readonly property bool __assistantReady: ZUVAI?.assistant?.ready ?? false

    // Positions count every child of the entry column (spacer and assistant
    // included): they give the Alt+<position> shortcuts.
    readonly property var __topEntries: [
        { buttonId: "voicemails", icon: "voicemail.svg", tip: qsTr("Voicemails and Recordings"), position: 1,
          diagnostics: "sideMenu_voicemailsrecordings",
          dots: [{ style: "counter2", interval: 21000 }, { style: "defaultCounter", interval: 19000 }] },
        { buttonId: "history", icon: "restore.svg", tip: qsTr("Calls history"), position: 2,
          diagnostics: "sideMenu_callHistory", dots: [{ style: "defaultCounter", interval: 20000 }] },
        { buttonId: "scheduler", icon: "event_available.svg", tip: qsTr("Scheduler"), position: 3,
          diagnostics: "sideMenu_scheduler", dots: [] },
        { buttonId: "automationsAndIntegrations", icon: "flash_on.svg", tip: qsTr("Integrations / Automations"), position: 4,
          diagnostics: "sideMenu_automationsintegrations", dots: [] },
        { buttonId: "sms", icon: "sms.svg", tip: qsTr("SMS"), position: 5, diagnostics: "sideMenu_sms", dots: [] },
        { buttonId: "chats", icon: "chat.svg", tip: qsTr("Chats"), position: 6,
          diagnostics: "sideMenu_chat", dots: [{ style: "defaultCounter", interval: 20000 }] },
        { buttonId: "company", icon: "domain.svg", tip: qsTr("Company"), position: 7,
          diagnostics: "sideMenu_companyView", dots: [] },
        { buttonId: "fullscreenMode", icon: "support_agent.svg", tip: qsTr("Fullscreen Mode"), position: 8,
          diagnostics: "sideMenu_rarederaveMode", dots: [] }
    ]
    readonly property var __bottomEntries: [
        { buttonId: "preferences", icon: "settings.svg", tip: qsTr("Preferences"), position: 11,
          diagnostics: "sideMenu_preferences", dots: [] }
    ]

    signal itemClicked(string buttonId)
    // The window is to follow the fullscreen mode: the operator layout's
    // size when on, its size before when off.
    signal fullscreenModeApplied(bool on)

    function uncheck() {
        const buttons = __group.buttons
        for (let i = 0; i < buttons.length; ++i)
            buttons[i].checked = false
        currentButtonId = ""
    }

    function collapse() {
        expanded = false
    }

    // Whether an entry is shown; its shortcut works either way.
    function __shown(buttonId) {
        const permissions = ZUVPermissions
        switch (buttonId) {
        case "sms":
            return permissions.smsEditorPermitted
        case "chats":
            return __fullscreenMode
        case "company":
            return ZUVRouting.cfc.count > 0 || permissions.canRead(permissions.soundFilesPermission)
                    || ZUVRouting.timeBasedRoutings.count > 0
        case "fullscreenMode":
            return permissions.desktopOperatorPermitted
        }
        return true
    }

    function __dotCount(buttonId, index) {
        switch (buttonId) {
        case "voicemails":
            return index === 0 ? ZUVMessaging.unreadVoicemailsCount + ZUVMessaging.unreadTicketsCommonCount
                               : ZUVMessaging.unreadRecordingsCount
        case "history":
            return ZUVMessaging.unreadMissedCallsCount
        case "chats":
            return currentButtonId === "chats" ? 0 : ZUVMessaging.unreadChatMessagesCount
        }
        return 0
    }

    function __widenWindow() {
        const local = ZUVSettings.selectedUserLocal
        if (local)
            local.windowSlim = false
    }

    // By click or by shortcut. The fullscreen entry shows the mode, not the
    // choice, so it stays outside the group; choosing it still leaves no
    // other entry checked.
    function __choose(entry) {
        collapse()
        if (entry.buttonId !== "fullscreenMode")
            entry.checked = true
        else if (__group.checkedButton)
            __group.checkedButton.checked = false
        currentButtonId = entry.buttonId
        itemClicked(entry.buttonId)
        __widenWindow()
    }

    // Only a click runs the entry's own action.
    function __clicked(entry) {
        switch (entry.buttonId) {
        case "history":
            if (ZUVMessaging.unreadMissedCallsCount > 0)
                ZUVMessaging.historyManager.qmlResetMissedCallsCounter()
            break
        case "scheduler":
            ZUVDirectory.schedulerManager.tbrSchedules = false
            ZUVDirectory.schedulerManager.selectedContact = ZUVDirectory.ownUser
            break
        case "fullscreenMode":
            __toggleFullscreenMode()
            break
        }
        // The fullscreen entry reports only switching the mode on.
        if (entry.buttonId !== "fullscreenMode" || __fullscreenMode)
            __diagnostics.sendDiagnosticsText(entry.modelData.diagnostics)
        __choose(entry)
    }

    function __toggleFullscreenMode() {
        if (!__shared)
            return
        __shared.fullscreenMode = !__shared.fullscreenMode
        __applyFullscreenMode()
        // The contacts grid is rebuilt once its model can rebuild itself.
        const contacts = ZUVDirectory.contactsModel
        if (typeof contacts.update === "function")
            contacts.update()
    }

    function __applyFullscreenMode() {
        fullscreenModeApplied(__fullscreenMode)
    }

    function __shortcut(entry) {
        __choose(entry)
        if (entry.buttonId === "fullscreenMode")
            __applyFullscreenMode()
    }

    function __editOwnUser() {
        collapse()
        uncheck()
        ZUVDirectory.selectedContact = ZUVDirectory.ownUser
        ZUVShell.navigateTo("userDetails")
        __widenWindow()
    }

    function __helpChosen(itemId) {
        if (itemId === "documentation") {
            Qt.openUrlExternally(ZUVProduct.docsUrl)
        } else if (itemId === "tutorial" && __shared) {
            __shared.tutorialViewed = false
            Components.Shell.guidedTour()?.show()
        }
    }

    objectName: "sideMenu"
    width: expanded ? expandedWidth : collapsedWidth

    // The profile area fades in on expanding; collapsing hides it at once
    // and returns it to the list.
    onExpandedChanged: {
        __profilesFadeIn.stop()
        if (expanded)
            __profileChooser.active = true
        const chooser = __profileChooser.item as Contacts.ProfileChooser
        if (!chooser)
            return
        if (!expanded)
            chooser.reset()
        if (expanded && __animated)
            __profilesFadeIn.start()
        else
            chooser.opacity = expanded ? 1 : 0
    }

    Behavior on width {
        enabled: sideMenu.__animated
        NumberAnimation {
            duration: sideMenu.expanded ? 350 : 150
            easing.type: sideMenu.expanded ? Easing.OutBack : Easing.InOutQuad
            easing.overshoot: 1.2
        }
    }

    // Dims the whole window while expanded; a click on it collapses the
    // menu. The menu's holder is only as wide as the menu, so the window
    // gives the size.
    Rectangle {
        objectName: "__dimmer"
        z: -1
        x: -sideMenu.x - (sideMenu.parent?.x ?? 0)
        y: -sideMenu.y - (sideMenu.parent?.y ?? 0)
        width: sideMenu.Window.width
        height: sideMenu.Window.height
        color: "black"
        opacity: sideMenu.expanded ? 0.3 : 0
        visible: opacity > 0

        Behavior on opacity {
            enabled: sideMenu.__animated
            NumberAnimation { duration: 300 }
        }

        MouseArea {
            anchors.fill: parent
            enabled: sideMenu.expanded
            onClicked: sideMenu.collapse()
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: sideMenu.style.radius
        color: sideMenu.style.backgroundColor
        border.width: 1
        border.color: sideMenu.style.borderColor
    }

    Controls.ButtonGroup {
        id: __group
        exclusive: true
    }

    // Escape folds the expanded menu, as a second click on the strip does.
    Shortcut {
        sequence: "Escape"
        enabled: sideMenu.expanded
        onActivated: sideMenu.collapse()
    }

    // The own user at the top: a click on the strip toggles the menu.
    MouseArea {
        id: __ownUserStrip
        objectName: "__ownUserStrip"

        width: parent.width
        height: sideMenu.collapsedWidth
        cursorShape: Qt.PointingHandCursor
        onClicked: sideMenu.expanded = !sideMenu.expanded

        Contacts.Avatar {
            objectName: "__ownAvatar"
            width: 36
            height: 36
            x: (sideMenu.collapsedWidth - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            showFrame: false
            initials: ZUVAvatarTone.initials(sideMenu.__ownUser?.fullName ?? "")
            source: sideMenu.__ownUser?.selectedAvatar?.cacheUrl ?? ""
            onClicked: sideMenu.expanded = !sideMenu.expanded

            Contacts.ProfileIcon {
                objectName: "__ownProfileIcon"
                size: 18
                x: parent.width - width + 4
                y: parent.height - height + 4
                color: sideMenu.__ownSchedule ? (sideMenu.__ownSchedule.color?.hex ?? "#FF0000")
                                              : (sideMenu.__ownUser?.selectedProfile?.color ?? "transparent")
                source: sideMenu.__ownSchedule?.icon?.cacheUrl
                        || (sideMenu.__ownUser?.selectedProfile?.icon?.cacheUrl ?? "")
            }
        }

        Row {
            x: sideMenu.collapsedWidth
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            visible: sideMenu.expanded

            Text {
                objectName: "__ownUserName"
                width: Math.min(implicitWidth, 130)
                anchors.verticalCenter: parent.verticalCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: sideMenu.__ownUser ? ((sideMenu.__ownUser.name ?? "") + " " + (sideMenu.__ownUser.surname ?? "")).trim() : ""
                font.family: Fonts.medium
                font.weight: Font.Medium
                font.pixelSize: 13
                color: sideMenu.style.textColor
            }

            Text {
                objectName: "__transcriptionBadge"
                anchors.verticalCenter: parent.verticalCenter
                visible: sideMenu.__ownUser?.transcriptionEnabled ?? false
                text: qsTr("AI")
                font.family: Fonts.bold
                font.weight: Font.Bold
                font.pixelSize: 10
                color: sideMenu.style.textColor

                MouseArea {
                    id: __badgeHover
                    anchors.fill: parent
                    hoverEnabled: true
                }

                Components.ToolTip {
                    visible: __badgeHover.containsMouse
                    text: qsTr("Transcription active")
                }
            }

            Components.ToolButton {
                objectName: "__editOwnUser"
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                iconSource: ZUVUtility.getImage("edit.svg")
                iconSize: 16
                style: sideMenu.style.button
                onClicked: sideMenu.__editOwnUser()
            }
        }
    }

    // The own profiles while expanded; a choice, or the list's cancel,
    // collapses the menu. Made by the first expanding, then kept.
    Loader {
        id: __profileChooser

        x: sideMenu.collapsedWidth
        y: __ownUserStrip.height
        width: sideMenu.expandedWidth - sideMenu.collapsedWidth - 8
        height: sideMenu.height - y - 8
        visible: (item?.opacity ?? 0) > 0
        active: false
        source: "qrc:///ui/ModuleSpecificComponents/Contacts/ProfileChooser.qml"
        onLoaded: item.objectName = "__ownProfiles"
    }
    Binding {
        target: __profileChooser.item
        property: "model"
        value: sideMenu.expanded ? ZUVDirectory.ownProfiles : null
        when: __profileChooser.status === Loader.Ready
    }
    Connections {
        target: __profileChooser.item as Contacts.ProfileChooser

        function onFinished() { sideMenu.collapse() }
        function onCancelClicked() { sideMenu.collapse() }
    }

    NumberAnimation {
        id: __profilesFadeIn

        target: __profileChooser.item
        property: "opacity"
        from: 0
        to: 1
        duration: 400
    }

    Component {
        id: __entryDelegate

        Components.ToolButton {
            id: entry

            required property var modelData
            readonly property string buttonId: modelData.buttonId

            objectName: "sideMenu_" + buttonId
            Layout.preferredWidth: sideMenu.collapsedWidth
            Layout.preferredHeight: sideMenu.collapsedWidth
            visible: sideMenu.__shown(buttonId)
            checkable: true
            Controls.ButtonGroup.group: buttonId === "fullscreenMode" ? null : __group
            style: sideMenu.style.button
            radius: 0
            iconSource: ZUVUtility.getImage(modelData.icon)
            tip: modelData.tip
            onClicked: sideMenu.__clicked(entry)

            Component.onCompleted: {
                if (buttonId === "fullscreenMode")
                    checked = Qt.binding(() => sideMenu.__fullscreenMode)
            }

            Shortcut {
                sequence: "Alt+" + entry.modelData.position
                enabled: sideMenu.visible && !Components.Shell.hotkeyCapturing
                onActivated: sideMenu.__shortcut(entry)
            }

            Repeater {
                model: entry.modelData.dots

                Components.CounterDot {
                    required property var modelData
                    required property int index

                    x: entry.width - width - 6
                    minHeight: 4 + index * 20
                    maxHeight: minHeight - 3
                    y: minHeight
                    style: CurrentStyle.object[modelData.style]
                    animateInterval: modelData.interval
                    count: sideMenu.__dotCount(entry.buttonId, index)
                }
            }
        }
    }

    // The entries scroll when a short window leaves them too little room.
    Flickable {
        id: __entries

        objectName: "__entries"
        y: __ownUserStrip.height
        width: sideMenu.collapsedWidth
        height: sideMenu.height - y - __leaveButtons.height
        contentHeight: __entryColumn.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        ColumnLayout {
            id: __entryColumn

            width: __entries.width
            height: Math.max(implicitHeight, __entries.height)
            spacing: 0

            Repeater {
                model: sideMenu.__topEntries
                delegate: __entryDelegate
            }

            Item {
                Layout.fillHeight: true
            }

            // Opens the assistant's panel over the current module; without a
            // set-up assistant the button stays disabled and the holder says why.
            Item {
                Layout.preferredWidth: sideMenu.collapsedWidth
                Layout.preferredHeight: sideMenu.collapsedWidth

                Components.ToolButton {
                    objectName: "sideMenu_assistant"
                    anchors.fill: parent
                    enabled: sideMenu.__assistantReady
                    style: sideMenu.style.button
                    radius: 0
                    iconSource: ZUVUtility.getImage("sparkle.svg")
                    onClicked: {
                        __assistantLoader.active = true
                        const panel = __assistantLoader.item as Controls.Popup
                        panel.open()
                    }
                }

                HoverHandler {
                    id: __assistantHover
                }

                Components.ToolTip {
                    objectName: "sideMenu_assistantTip"
                    visible: __assistantHover.hovered
                    text: sideMenu.__assistantReady ? qsTr("AI assistant")
                                                    : qsTr("The AI assistant is not set up for this account")
                }

                Loader {
                    id: __assistantLoader
                    active: false
                    source: "qrc:///ui/Modules/AssistantWidget.qml"
                }
            }

            Repeater {
                model: sideMenu.__bottomEntries
                delegate: __entryDelegate
            }

            Components.ToolDropdown {
                objectName: "sideMenu_help"
                Layout.preferredWidth: sideMenu.collapsedWidth
                Layout.preferredHeight: sideMenu.collapsedWidth
                style: sideMenu.style.button
                iconSource: ZUVUtility.getImage("help.svg")
                tip: qsTr("Help")
                dropButtonVisible: false
                defaultButtonExpandsPopup: true
                popupSpacing: 0
                verticalPopupDirection: PopupDirectionType.Up
                horizontalPopupDirection: PopupDirectionType.Right
                popupModel: sideMenu.__shared && !sideMenu.__fullscreenMode
                            ? [{ id: "documentation", text: qsTr("Documentation") }, { id: "tutorial", text: qsTr("Tutorial") }]
                            : [{ id: "documentation", text: qsTr("Documentation") }]
                onClicked: (itemId) => sideMenu.__helpChosen(itemId)
            }
        }
    }

    Column {
        id: __leaveButtons

        anchors.bottom: parent.bottom
        width: sideMenu.collapsedWidth

        Components.ToolButton {
            objectName: "__logoutButton"
            width: sideMenu.collapsedWidth
            height: sideMenu.collapsedWidth
            style: sideMenu.style.button
            radius: 0
            iconSource: ZUVUtility.getImage("exit_to_app.svg")
            tip: qsTr("Log out")
            onClicked: {
                sideMenu.collapse()
                Components.Shell.logoutConfirmation()?.show()
            }
        }

        Components.ToolButton {
            objectName: "__exitButton"
            width: sideMenu.collapsedWidth
            height: sideMenu.collapsedWidth
            style: sideMenu.style.button
            radius: 0
            iconSource: ZUVUtility.getImage("power.svg")
            tip: qsTr("Exit")
            onClicked: {
                sideMenu.collapse()
                Components.Shell.exitConfirmation()?.show()
            }
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import zuv.utility 1.0
import zuv.objects 1.0
import Components as Components
import zuv.shell
import zuv.settings
import zuv.sip
import zuv.contacts

// Start-up, window, display and appearance choices of the account. Every
// change is written at once; only a new language or draw mode needs a
// restart, which the page offers.
Flickable {
    id: generalPage

    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property var __checkGroups: [
        { title: qsTr("STARTUP & WINDOW"), icon: "home.svg", rows: [
              { name: "startup", label: qsTr("Execute on system startup") },
              { name: "appMinimizeOnClose", label: qsTr("Minimize on Close") },
              { name: "appMinimizeToTray", label: qsTr("Minimize to system tray") },
              { name: "appRaiseOnIncomingCall", label: qsTr("Raise on incoming call") },
              { name: "appRaiseOnOutgoingCall", label: qsTr("Raise on outgoing call") },
              { name: "appMinimizeOnCallHangup", label: qsTr("Minimize on call end") },
              { name: "stayOnTop", label: qsTr("Always on top") }] },
        { title: qsTr("DISPLAY"), icon: "visibility.svg", rows: [
              { name: "enableAnimations", label: qsTr("Enable animations") },
              { name: "contactsCompactMode", label: qsTr("Compact contacts list") },
              { name: "showCallTravel", label: qsTr("Show call travel") },
              { name: "showUserInfoOnAnsweringMissedCall", label: qsTr("Show user info on answering missed/forwarded call") },
              { name: "showContactsDepartments", label: qsTr("Show departments") },
              { name: "fullscreenContactsSlimMode", label: qsTr("Simple User list (Operator mode)") },
              { name: "alternativeContactsSorting", label: qsTr("Alternative contact search result sorting") },
              { name: "hideProfilesWhenBusy", label: qsTr("Hide profiles when user is in a call") }] }
    ]
    readonly property var __themes: [
        { id: "light", text: qsTr("Light") },
        { id: "dark", text: qsTr("Dark") }
    ]
    // The values stored for the draw modes, in list order.
    readonly property var __drawModes: [
        { id: "system", text: qsTr("System"), stored: "System" },
        { id: "angle", text: qsTr("Angle"), stored: "Angle" },
        { id: "soft", text: qsTr("Soft"), stored: "Soft" }
    ]
    readonly property var __interactionTriggers: [
        { id: "never", text: qsTr("Never") },
        { id: "inout", text: qsTr("Incoming / Outgoing call") },
        { id: "inoutAnswered", text: qsTr("Incoming / Outgoing answered call") },
        { id: "out", text: qsTr("Outgoing call") },
        { id: "outAnswered", text: qsTr("Outgoing answered call") },
        { id: "in", text: qsTr("Incoming call") },
        { id: "inAnswered", text: qsTr("Incoming answered call") }
    ]

    function __valueOf(name) {
        if (name === "startup")
            return ZUVShell.osServices.isInStartup()
        return __shared?.[name] ?? false
    }

    // The program minimises to the tray only where the desktop has one; the
    // row is shown only where its choice can take effect.
    function __rowShown(name) {
        return name !== "appMinimizeToTray" || ZUVShell.osServices.systemTrayAvailable
    }

    function __write(name, value) {
        switch (name) {
        case "startup":
            ZUVShell.osServices.addToStartup(value)
            break
        case "stayOnTop":
            // What is stored is what the window now does.
            generalPage.Window.window.flags ^= Qt.WindowStaysOnTopHint
            __shared.stayOnTop = (generalPage.Window.window.flags & Qt.WindowStaysOnTopHint) !== 0
            break
        case "showContactsDepartments":
            __shared.showContactsDepartments = value
            // Re-sorting belongs to the contacts list; before it can, there is nothing to re-sort.
            if (typeof ZUVDirectory.contactsModel?.sortAndUpdate === "function")
                ZUVDirectory.contactsModel.sortAndUpdate(false)
            break
        default:
            __shared[name] = value
        }
    }

    function __offerRestart(text) {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"), text, true, true, restartAnswer)
    }

    contentHeight: pageColumn.height + 2 * pageColumn.y
    clip: true

    Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

    Connections {
        id: restartAnswer

        target: null
        enabled: false

        function onOkClicked() {
            Components.Shell.forceClose = true
            ZUVShell.restart()
        }
    }

    Column {
        id: pageColumn
        y: 20
        width: generalPage.width
        spacing: 16

        Repeater {
            model: generalPage.__checkGroups

            Components.GroupBox2 {
                id: checkGroup
                required property var modelData
                width: pageColumn.width
                title: modelData.title
                iconSource: ZUVUtility.getImage(modelData.icon)

                Grid {
                    id: checkGrid
                    width: checkGroup.availableWidth
                    columns: 2
                    columnSpacing: 20
                    rowSpacing: 12

                    Repeater {
                        model: checkGroup.modelData.rows

                        Components.CheckBox {
                            required property var modelData
                            objectName: modelData.name
                            width: (checkGrid.width - checkGrid.columnSpacing) / 2
                            visible: generalPage.__rowShown(modelData.name)
                            enabled: generalPage.__shared !== null
                            text: modelData.label
                            checked: generalPage.__valueOf(modelData.name)
                            onToggled: {
                                generalPage.__write(modelData.name, checked)
                                // The stored value may differ from the click (the window's
                                // flag, the desktop's start-up entry): show what holds.
                                checked = Qt.binding(() => generalPage.__valueOf(modelData.name))
                            }
                        }
                    }
                }
            }
        }

        Components.GroupBox2 {
            id: appearanceGroup
            width: pageColumn.width
            title: qsTr("APPEARANCE")
            iconSource: ZUVUtility.getImage("filters.svg")

            Grid {
                id: appearanceGrid

                readonly property real cellWidth: (width - columnSpacing) / 2

                width: appearanceGroup.availableWidth
                columns: 2
                columnSpacing: 20
                rowSpacing: 16

                LabeledDropdown {
                    objectName: "themeDropdown"
                    width: appearanceGrid.cellWidth
                    label: qsTr("Theme")
                    popupModel: generalPage.__themes
                    currentIndex: ZUVSettings.lastSelectedStyle
                    onClicked: (itemId, index) => ZUVShell.setStyle(index)
                }

                LabeledDropdown {
                    objectName: "languageDropdown"
                    width: appearanceGrid.cellWidth
                    label: qsTr("Language")
                    popupModel: ZUVPreferences.languages
                    currentIndex: Math.max(0, ZUVPreferences.languages.findIndex(
                                               ZUVPreferences.selectedLanguage?.name ?? ""))
                    enabled: generalPage.__shared !== null
                    onClicked: (itemId, index, text) => {
                        generalPage.__shared.language = text
                        ZUVSettings.lastSelectedLanguage = text
                        ZUVPreferences.selectLanguage(itemId)
                        generalPage.__offerRestart(qsTr("Changing language will take affect after application restart. Would you like to restart app now?"))
                    }
                }

                // Angle and the other Windows renderers do not exist elsewhere.
                LabeledDropdown {
                    objectName: "drawModeDropdown"
                    width: appearanceGrid.cellWidth
                    visible: Qt.platform.os === "windows"
                    label: qsTr("Draw mode")
                    popupModel: generalPage.__drawModes
                    currentIndex: Math.max(0, generalPage.__drawModes.findIndex(
                                               mode => mode.id === ZUVSettings.drawMode.toLowerCase()))
                    onClicked: (itemId, index) => {
                        ZUVSettings.drawMode = generalPage.__drawModes[index].stored
                        generalPage.__offerRestart(qsTr("Changing draw mode will take affect after application restart. Would you like to restart app now?"))
                    }
                }

                LabeledDropdown {
                    objectName: "interactionsDropdown"
                    width: appearanceGrid.cellWidth
                    label: qsTr("Show interactions")
                    popupModel: generalPage.__interactionTriggers
                    currentIndex: Math.max(0, generalPage.__interactionTriggers.findIndex(
                                               trigger => trigger.id === (generalPage.__shared?.showInteractionsTrigger ?? "")))
                    enabled: generalPage.__shared !== null
                    onClicked: itemId => generalPage.__shared.showInteractionsTrigger = itemId
                }
            }
        }
    }
}

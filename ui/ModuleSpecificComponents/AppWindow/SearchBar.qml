import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import zuv.settings
import zuv.contacts

// The main window's search and dial field. Its text is the model hub's
// searchText, which the visible list filters by.
Rectangle {
    id: searchBar

    property SearchBarStyle style: CurrentStyle.object.mainSearchBar
    property alias text: __field.text
    // The calls manager: without it, Enter on a number and the call button
    // dial nothing and keep the text. Untyped: the frame's tests hand the
    // bar a QML double.
    property var calls: ZUVCalls.callsManager

    readonly property string __number: dialableNumber(text)
    readonly property bool __transferPossible: __number !== ""
        && ZUVCalls.selectedCall?.activeChannel?.status === ChannelStatus.Up
    readonly property bool __shortcutsEnabled: !Components.Shell.hotkeyCapturing
    readonly property ZUVUserRecord __local: ZUVSettings.selectedUserLocal
    // Whether the call-settings menu was open when the button was pressed.
    property bool __menuOpenOnPress: false

    // The text as it is dialled (digits, "*" and a leading "00" for "+"),
    // or empty when the text is not a phone number.
    function dialableNumber(value) {
        const number = String(ZUVUtility.sanitizePhoneNumber(value))
        return ZUVUtility.isPhoneNumber(number) ? number : ""
    }

    function activate() {
        __field.forceActiveFocus()
    }

    function __clear() {
        ZUVDirectory.searchText = ""
    }

    function __dial(number, device) {
        if (!calls)
            return
        if (device === undefined)
            calls.call(number)
        else
            calls.call(number, device)
        __clear()
    }

    function __accept() {
        const number = dialableNumber(text)
        if (number !== "")
            __dial(number)
        else
            Components.Shell.globalSignals?.searchbarAccepted()
    }

    function __toggleCallSettings() {
        if (__menuOpenOnPress) {
            __appMenu.item?.close()
        } else {
            __appMenu.active = true
            __appMenu.item?.open()
        }
    }

    objectName: "searchBar"
    implicitWidth: 400
    height: 50
    radius: style.radius
    color: style.backgroundColor
    border.width: 1
    border.color: style.borderColor

    Connections {
        target: Components.Shell.globalSignals
        function onActivateSearchBar() {
            searchBar.activate()
        }
        function onRequestSearchBarClear() {
            searchBar.__clear()
        }
    }

    Components.AppShortcut {
        shortcutId: "searchFieldActivate"
        active: searchBar.__shortcutsEnabled
        onActivated: searchBar.activate()
    }

    Components.AppShortcut {
        shortcutId: "directTransfer"
        active: searchBar.__shortcutsEnabled
        onActivated: {
            ZUVLog.info("SearchBar", "starting blind transfer searchbar/hotkey")
            Components.Shell.globalSignals?.startBlindTransfer()
        }
    }

    Components.AppShortcut {
        shortcutId: "attendedTransfer"
        active: searchBar.__shortcutsEnabled
        onActivated: Components.Shell.globalSignals?.startAttendantTransfer()
    }

    Components.AppShortcut {
        shortcutId: "transferToSelectedContact"
        active: searchBar.__shortcutsEnabled
        onActivated: Components.Shell.globalSignals?.waitOnUser()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Components.ToolButton {
            objectName: "__clearButton"
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            style: searchBar.style.button2
            iconSource: ZUVUtility.getImage(searchBar.text === "" ? "search.svg" : "close.svg")
            onClicked: {
                searchBar.__clear()
                searchBar.activate()
            }
        }

        Components.LineEdit {
            id: __field
            objectName: "__field"

            Layout.fillWidth: true
            Layout.fillHeight: true
            bottomLineVisible: false
            placeholderText: qsTr("Search / Call")
            color: searchBar.style.textColor
            placeholderTextColor: searchBar.style.placeholderTextColor
            text: ZUVDirectory.searchText

            // The edit goes to the hub and the field follows the hub again,
            // so a change made elsewhere shows here.
            onTextEdited: {
                ZUVDirectory.searchText = text
                text = Qt.binding(() => ZUVDirectory.searchText)
            }
            onAccepted: searchBar.__accept()
            onActiveFocusChanged: Components.Shell.searchBarActive = activeFocus
            // Escape drops what was typed; with nothing typed it goes on.
            Keys.onEscapePressed: (event) => {
                event.accepted = searchBar.text !== ""
                if (event.accepted)
                    searchBar.__clear()
            }
            Keys.onTabPressed: Components.Shell.globalSignals?.tabPressed()
            Keys.onBacktabPressed: Components.Shell.globalSignals?.backtabPressed()
        }

        Components.ToolButton {
            objectName: "__callButton"
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            visible: searchBar.__number !== "" && !searchBar.__transferPossible
            style: searchBar.style.button2
            iconSource: ZUVUtility.getImage("call.svg")
            // Diagnostics "searchBar_callButton" waits for the diagnostics script.
            onClicked: searchBar.__dial(searchBar.__number, null)
        }

        Components.ToolButton {
            objectName: "__transferButton"
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            visible: searchBar.__transferPossible
            // A transfer names the platform's channel of the call.
            enabled: ZUVCalls.selectedCall?.platformListed ?? false
            style: searchBar.style.button2
            iconSource: ZUVUtility.getImage("call_forwarded.svg")
            tip: enabled ? "" : qsTr("Not available until the platform lists this call")
            // Diagnostics "searchBar_transferButton" waits for the diagnostics script.
            onClicked: {
                const number = searchBar.__number
                ZUVDirectory.selectedContact = null
                ZUVDirectory.contactDragTarget = null
                Components.Shell.globalSignals?.transferRequest(number, false)
                searchBar.__clear()
            }
        }

        Components.ToolButton {
            id: __callSettingsButton
            objectName: "__callSettingsButton"
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            style: searchBar.style.button2
            iconSource: ZUVUtility.getImage("call_settings.svg")
            tip: qsTr("Call Settings")
            // The release outside the open menu closes it before the click
            // arrives: the press notes it, so the click does not reopen it.
            onPressed: searchBar.__menuOpenOnPress = __appMenu.item?.visible ?? false
            // Diagnostics "searchBar_callSettings" waits for the diagnostics script.
            onClicked: searchBar.__toggleCallSettings()
        }

        Components.ToolButton {
            objectName: "__slimButton"
            Layout.preferredWidth: 50
            Layout.fillHeight: true
            visible: {
                const state = Window.window ? Window.window.visibility : Window.Windowed
                return state !== Window.Maximized && state !== Window.FullScreen
                        && !(ZUVSettings.selectedUserShared.fullscreenMode ?? false)
            }
            style: searchBar.style.button2
            iconSource: ZUVUtility.getImage(searchBar.__local?.windowSlim ? "window_expand.svg" : "window_collapse.svg")
            // Diagnostics "searchBar_expandcollapse" waits for the diagnostics script.
            onClicked: {
                if (searchBar.__local)
                    searchBar.__local.windowSlim = !searchBar.__local.windowSlim
            }
        }
    }

    // Made when first opened, then kept; it places itself under the bar.
    Loader {
        id: __appMenu

        objectName: "__appMenuLoader"
        anchors.fill: parent
        active: false
        source: "qrc:///ui/ModuleSpecificComponents/AppWindow/AppMenu.qml"
    }
}

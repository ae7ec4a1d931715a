import QtQuick
import zuv.enums 1.0

// A control that opens the shared list popup: it hands over its rows and
// options when the popup opens and hears the chosen row back only while the
// popup belongs to it.
Item {
    id: connector

    property var popupModel: []
    readonly property bool isPopupOpenedForThis: (Shell.listPopup?.visible ?? false)
                                                 && Shell.listPopup.connectorItem === connector
    property int verticalPopupDirection: PopupDirectionType.Auto
    property int horizontalPopupDirection: PopupDirectionType.Auto
    property int popupSpacing: 8
    property int popupFixedWidth: 0
    property int iconAlignment: Qt.AlignLeft
    property string displayText: ""
    property bool closeOnItemClicked: true
    property int maxVisibleItems: 4
    property int currentIndex: 0
    property bool highlightFollowsCurrentItem: false
    property bool iconsVisible: true
    property int popupIconsSize: 18
    readonly property alias connection: connection
    readonly property int count: popupModel === undefined || popupModel === null ? 0
                                 : Array.isArray(popupModel) ? popupModel.length
                                 : popupModel.count ?? 0

    // Whether the popup was open for this control when the press began.
    property bool __popupOpenOnPress: false

    signal clicked(string itemId, int index, string text)

    function openPopup() {
        // The release of this click has already closed the popup: do not reopen it.
        if (__popupOpenOnPress) {
            __popupOpenOnPress = false
            return
        }
        const popup = Shell.madeListPopup()
        if (!popup)
            return
        popup.callerButtonObjectName = objectName
        if (isPopupOpenedForThis)
            popup.close()
        else
            popup.initializeAndOpen(connector)
    }

    function setDropArrowPressed() {
        __popupOpenOnPress = isPopupOpenedForThis
    }

    function forceUpdate() {
        displayText = __textAt(currentIndex)
    }

    function __textAt(index) {
        if (popupModel === undefined || popupModel === null || index < 0)
            return ""
        if (Array.isArray(popupModel))
            return index < popupModel.length ? popupModel[index].text ?? "" : ""
        return index < count ? popupModel.displayText(index) : ""
    }

    onPopupModelChanged: forceUpdate()
    onCurrentIndexChanged: forceUpdate()

    Component.onCompleted: {
        forceUpdate()
        // A list recreated the delegate that owned the open popup: take it over.
        const popup = Shell.listPopup
        if (popup && popup.visible && !popup.closeOnItemClicked && objectName !== ""
                && popup.callerButtonObjectName === objectName)
            popup.recreateConnections(connector)
    }

    Connections {
        id: connection

        enabled: false
        target: null
        ignoreUnknownSignals: true

        function onClicked(itemId, index, text) {
            connector.clicked(itemId, index, text)
            connector.currentIndex = index
        }
    }
}

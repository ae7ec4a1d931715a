pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import zuv.enums 1.0
import zuv.utility 1.0
import Styles
import zuv.settings

// The one popup of every drop-down list. It lives above all views, so no
// list delegate clips it, and it reports a choice to whichever connector
// attached itself last.
Controls.Popup {
    id: listPopup

    property PopupListStyle style: CurrentStyle.object.popupListForLightBackground
    property GlobalListPopupConnector connectorItem: null
    property int maxVisibleItems: 4
    property bool closeOnItemClicked: true
    property int fixedWidth: 0
    property int iconAlignment: Qt.AlignLeft
    property string callerButtonObjectName: ""
    property alias count: list.count
    property alias currentIndex: list.currentIndex
    property alias highlightFollowsCurrentItem: list.highlightFollowsCurrentItem
    readonly property int delegateHeight: 42
    readonly property int minimumWidth: 42
    // A row is never cut for want of room the window has (the popup lies in
    // the window's content item).
    readonly property int maximumWidth: parent ? parent.width : 0
    readonly property int iconWidth: 30
    property int popupIconsSize: 18
    property bool iconsVisible: true

    readonly property int __listHeight: Math.min(count, maxVisibleItems) * delegateHeight

    signal clicked(string itemId, int index, string text)

    function recreateConnections(item) {
        // A recreated delegate may take over before the old one is gone.
        if (connectorItem && connectorItem !== item)
            __detach()
        connectorItem = item
        maxVisibleItems = item.maxVisibleItems
        iconsVisible = item.iconsVisible
        popupIconsSize = item.popupIconsSize
        fixedWidth = item.popupFixedWidth
        iconAlignment = item.iconAlignment
        highlightFollowsCurrentItem = item.highlightFollowsCurrentItem
        width = fixedWidth > 0 ? Math.min(fixedWidth, maximumWidth)
                               : Math.min(Math.max(width, item.width), maximumWidth)
        list.model = __rowsOf(item.popupModel)
        // Only now that the rows exist can the index point at one.
        currentIndex = item.currentIndex
        closeOnItemClicked = item.closeOnItemClicked
        item.connection.target = listPopup
        item.connection.enabled = true
        if (highlightFollowsCurrentItem && currentIndex >= 0)
            list.positionViewAtIndex(currentIndex, ListView.Contain)
    }

    function initializeAndOpen(item) {
        __clear()
        recreateConnections(item)
        __position()
        open()
    }

    function __clear() {
        fixedWidth = 0
        width = minimumWidth
        list.model = []
        list.keyboardNavigated = false
        if (connectorItem)
            __detach()
    }

    function __detach() {
        connectorItem.connection.enabled = false
        connectorItem.connection.target = null
        connectorItem = null
    }

    function __choose(row) {
        if (!row || !row.rowEnabled)
            return
        clicked(row.item.id, row.index, row.item.displayText)
        if (closeOnItemClicked)
            close()
    }

    // Arrays become rows of the same shape as the items of a list model.
    function __rowsOf(model) {
        if (model === undefined || model === null)
            return []
        if (!Array.isArray(model))
            return model
        return model.map(entry => ({
            id: entry.id,
            displayText: entry.text,
            displaySubText: entry.subText ?? "",
            displayIconName: entry.icon ?? "",
            enabled: entry.enabled ?? true
        }))
    }

    // contentWidth: what a row needs inside the border.
    function __widenFor(contentWidth) {
        if (fixedWidth > 0)
            return
        width = Math.max(width, Math.min(contentWidth + leftPadding + rightPadding, maximumWidth))
    }

    function __position() {
        if (!connectorItem || !parent)
            return
        const origin = connectorItem.mapToItem(parent, 0, 0)
        const spacing = connectorItem.popupSpacing
        const below = origin.y + connectorItem.height + spacing
        const above = origin.y - height - spacing
        switch (connectorItem.verticalPopupDirection) {
        case PopupDirectionType.Auto:
            y = parent.height - below >= __listHeight + topPadding + bottomPadding ? below : above
            break
        case PopupDirectionType.Down:
            y = below
            break
        case PopupDirectionType.Up:
            y = above
            break
        default:
            y = origin.y
        }
        const rightAligned = origin.x + connectorItem.width - width
        const rightmost = parent.width - width
        switch (connectorItem.horizontalPopupDirection) {
        case PopupDirectionType.Left:
            x = Math.min(Math.max(rightAligned, 0), rightmost)
            break
        case PopupDirectionType.Right:
            x = Math.min(Math.max(origin.x, 0), rightmost)
            break
        default:
            x = Math.min(rightAligned >= 0 ? rightAligned : Math.max(origin.x, 0), rightmost)
        }
    }

    width: minimumWidth
    height: __listHeight + topPadding + bottomPadding
    padding: 1
    focus: true
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnReleaseOutside

    onClosed: __clear()
    onOpened: __position()
    onWidthChanged: if (visible) __position()
    onHeightChanged: if (visible) __position()

    Behavior on height {
        enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
        NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
    }

    background: Rectangle {
        color: listPopup.style.popupStyle.backgroundColor
        border.width: 1
        border.color: listPopup.style.popupStyle.borderColor
        radius: listPopup.style.popupStyle.radius
    }

    ListView {
        id: list
        objectName: "popupRows"
        anchors.fill: parent

        readonly property ButtonStyle buttonStyle: listPopup.style.buttonStyle
        // The current row is marked only once the keys move it.
        property bool keyboardNavigated: false

        focus: true
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Every row reports its text width, so every row must exist.
        cacheBuffer: Math.max(0, count * listPopup.delegateHeight)
        Controls.ScrollIndicator.vertical: ScrollIndicator {}

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                keyboardNavigated = true
            event.accepted = false
        }
        Keys.onReturnPressed: listPopup.__choose(currentItem)
        Keys.onEnterPressed: listPopup.__choose(currentItem)

        delegate: MouseArea {
            id: row

            required property int index
            required property var model
            readonly property var item: model.listItem ?? model.modelData
            readonly property bool iconShown: listPopup.iconsVisible && (item.displayIconName ?? "") !== ""
            readonly property bool highlighted: containsMouse || mainText.containsMouse || subText.containsMouse
                                                || (list.keyboardNavigated && ListView.isCurrentItem)
            readonly property bool rowEnabled: item.enabled ?? true
            // Any other alignment lays the row out from the right.
            readonly property bool leftAligned: listPopup.iconAlignment === Qt.AlignLeft

            width: ListView.view.width
            height: listPopup.delegateHeight
            hoverEnabled: true
            enabled: rowEnabled

            function reportWidth() {
                listPopup.__widenFor(Math.max(mainText.implicitWidth, subText.implicitWidth)
                                     + (iconShown ? listPopup.iconWidth : 0) + 20)
            }

            onClicked: listPopup.__choose(row)

            Rectangle {
                anchors.fill: parent
                color: row.highlighted ? list.buttonStyle.backgroundPressedColor : list.buttonStyle.backgroundNormalColor
            }

            Item {
                id: iconCell
                width: listPopup.iconWidth
                height: parent.height
                x: row.leftAligned ? 0 : parent.width - width
                visible: row.iconShown

                SvgIcon {
                    anchors.centerIn: parent
                    iconSize: listPopup.popupIconsSize
                    source: row.iconShown ? ZUVUtility.getImage(row.item.displayIconName) : ""
                    color: row.rowEnabled ? list.buttonStyle.iconNormalColor : list.buttonStyle.iconDisabledColor
                }
            }

            Column {
                x: row.iconShown && row.leftAligned ? listPopup.iconWidth : 10
                width: parent.width - x - 10 - (row.iconShown && !row.leftAligned ? listPopup.iconWidth : 0)
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                TextSlider {
                    id: mainText
                    objectName: "mainText"
                    width: Math.min(implicitWidth, parent.width)
                    x: row.leftAligned ? 0 : parent.width - width
                    acceptedButtons: Qt.NoButton
                    text: row.item.displayText ?? ""
                    font.family: Fonts.regular
                    font.pixelSize: 14
                    color: !row.rowEnabled ? list.buttonStyle.textDisabledColor
                         : row.highlighted ? list.buttonStyle.textPressedColor
                         : list.buttonStyle.textNormalColor
                    onImplicitWidthChanged: row.reportWidth()
                }

                TextSlider {
                    id: subText
                    width: Math.min(implicitWidth, parent.width)
                    x: row.leftAligned ? 0 : parent.width - width
                    visible: text !== ""
                    acceptedButtons: Qt.NoButton
                    text: row.item.displaySubText ?? ""
                    font.family: Fonts.regular
                    font.pixelSize: 14
                    color: !row.rowEnabled ? listPopup.style.subTextDisabledColor
                         : row.highlighted ? listPopup.style.subTextPressedColor
                         : listPopup.style.subTextNormalColor
                    onImplicitWidthChanged: row.reportWidth()
                }
            }

            Component.onCompleted: reportWidth()
        }
    }
}

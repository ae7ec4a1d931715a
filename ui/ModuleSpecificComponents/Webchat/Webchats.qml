pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import "Utility.js" as Utility
import zuv.contactcentre

// The strip of live chats across the dashboard: a tab per chat the user
// holds, the button that takes the next waiting chat, arrows to the tabs
// scrolled out of view, and the chat details panel below.
Item {
    id: webchats

    objectName: "webchats"

    // The sessions manager (zuv::webchatSessions).
    readonly property var manager: ZUVContactCentre.webchatSessionsManager
    readonly property bool isInitialized: manager.isInitialized
    readonly property ZUVWebchatSession nextWaiting: ZUVContactCentre.nextWaitingWebchatSession as ZUVWebchatSession
    readonly property int tabCount: tabsList.count
    readonly property alias details: details
    readonly property alias tabsList: tabsList
    readonly property alias leftArrow: leftArrow
    readonly property alias rightArrow: rightArrow
    // Held chats with unread messages among the tabs out of view on each side.
    property int unreadLeft: 0
    property int unreadRight: 0
    readonly property var tabPalette: ["#F3E0CC", "#B4D3D4", "#C6A8A8"]
    readonly property int scrollStep: 215
    readonly property WebchatTabDelegateStyle __style: CurrentStyle.object.webchatTabDelegate

    // A tab's click: open on it, move to it, or close it when it is open.
    function tabClicked(session) {
        if (!details.isOpen) {
            ZUVContactCentre.selectedWebchatSession = session
            details.isOpen = true
        } else if (ZUVContactCentre.selectedWebchatSession !== session) {
            ZUVContactCentre.selectedWebchatSession = session
        } else {
            ZUVContactCentre.selectedWebchatSession = null
            details.isOpen = false
        }
    }

    // Takes the next waiting chat; it becomes a tab once the platform
    // assigns it to the user.
    function takeNextWaiting() {
        if (!nextWaiting)
            return
        nextWaiting.reserve()
        if (!details.isOpen)
            details.isOpen = true
    }

    function scrollBy(step) {
        const first = tabsList.originX
        const last = tabsList.originX + Math.max(0, tabsList.contentWidth - tabsList.width)
        tabsList.contentX = Math.max(first, Math.min(last, tabsList.contentX + step))
    }

    // Rows (as texts) of the tabs wholly inside the view.
    function visibleTabIndexes() {
        const rows = []
        for (let row = 0; row < tabsList.count; ++row) {
            const tab = tabsList.itemAtIndex(row)
            if (tab && tab.x >= tabsList.contentX - 0.5
                    && tab.x + tab.width <= tabsList.contentX + tabsList.width + 0.5)
                rows.push(String(row))
        }
        return rows
    }

    function updateUnreadArrows() {
        const rows = visibleTabIndexes()
        unreadLeft = manager.unreadMessagesCountLeftOfSessionView(rows)
        unreadRight = manager.unreadMessagesCountRightOfSessionView(rows)
    }

    // Once per turn of the event loop, after the tabs are laid out.
    function __scheduleUnreadArrows() {
        unreadArrowsTimer.restart()
    }

    height: isInitialized && (tabsList.count > 0 || !!nextWaiting) ? 44 : 0
    visible: isInitialized && height > 0

    Timer {
        id: unreadArrowsTimer
        interval: 0
        onTriggered: webchats.updateUnreadArrows()
    }

    Connections {
        target: Components.Shell.globalSignals
        ignoreUnknownSignals: true

        // Whoever raised it selected the chat.
        function onRequestWebchatDetails() {
            details.isOpen = true
        }
    }

    Connections {
        target: ZUVContactCentre

        function onUnreadWebchatMessagesCountChanged() {
            webchats.__scheduleUnreadArrows()
        }
    }

    // The footer the list made, which cannot read this document.
    Connections {
        target: tabsList.footerItem
        ignoreUnknownSignals: true

        function onTakeClicked() {
            webchats.takeNextWaiting()
        }
    }

    Connections {
        target: webchats.manager
        ignoreUnknownSignals: true

        // A chat's notice selected it.
        function onDetailsRequested() {
            details.isOpen = true
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Components.ToolButton {
            id: leftArrow
            objectName: "leftArrow"
            // Over the tabs scrolled out beside it, which still take presses.
            z: 1
            Layout.preferredWidth: 40
            Layout.maximumWidth: 40
            Layout.fillHeight: true
            visible: tabsList.contentX - tabsList.originX > 10
            iconSource: ZUVUtility.getImage("arrow_back.svg")
            iconSize: 20
            iconNormalColor: webchats.unreadLeft > 0 ? CurrentStyle.object.basics.warningColor : "#999999"
            iconHoveredColor: iconNormalColor
            iconPressedColor: iconNormalColor
            onClicked: webchats.scrollBy(-webchats.scrollStep)
        }

        ListView {
            id: tabsList

            objectName: "tabsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Horizontal
            spacing: 5
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            // Every tab keeps its delegate, out of view too: each reports its
            // chat's unread messages for the arrows.
            cacheBuffer: 100000
            model: ZUVContactCentre.reservedWebchatSessions

            onContentXChanged: webchats.__scheduleUnreadArrows()
            onCountChanged: webchats.__scheduleUnreadArrows()
            onContentWidthChanged: webchats.__scheduleUnreadArrows()
            onWidthChanged: webchats.__scheduleUnreadArrows()

            delegate: Rectangle {
                id: tab

                // The zuv::webchatSession of the tab.
                required property ZUVWebchatSession listItem
                required property int index
                readonly property bool expanded: webchats.details.isOpen
                                                 && ZUVContactCentre.selectedWebchatSession === listItem
                readonly property bool wide: tabArea.containsMouse || expanded
                readonly property bool isEnded: listItem?.isEnded ?? false
                readonly property int unreadCount: listItem?.unreadMessageCount ?? 0
                readonly property int unreadRows: listItem?.unreadMessages?.count ?? 0
                readonly property string displayName: Utility.getWebchatSessionName(listItem)
                readonly property string acronym: Utility.getWebchatSessionAcronym(listItem)

                function __writeExpanded() {
                    if (listItem)
                        listItem.isExpanded = expanded
                    if (expanded)
                        tabsList.currentIndex = index
                }

                objectName: "webchatTab"
                width: wide ? 210 : 90
                height: tabsList.height
                radius: webchats.__style.radius
                color: tabArea.pressed ? webchats.__style.backgroundPressedColor : webchats.__style.backgroundNormalColor
                border.color: webchats.__style.borderColor
                border.width: 1

                Behavior on width {
                    NumberAnimation { duration: 100 }
                }

                // Written after the change has settled: expanding selects
                // the chat in the hub, which this binding reads.
                onExpandedChanged: expandedWriter.restart()
                onUnreadCountChanged: webchats.__scheduleUnreadArrows()
                onUnreadRowsChanged: webchats.__scheduleUnreadArrows()
                Component.onCompleted: {
                    // The tab's colour, once, by its place in the strip.
                    if (listItem)
                        listItem.tabColor = webchats.tabPalette[index % 3]
                    __writeExpanded()
                }

                Timer {
                    id: expandedWriter
                    interval: 0
                    onTriggered: tab.__writeExpanded()
                }

                MouseArea {
                    id: tabArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: webchats.tabClicked(tab.listItem)
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 10
                    spacing: 8

                    Rectangle {
                        objectName: "tabCircle"
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 32
                        radius: 16
                        color: tab.listItem?.tabColor ?? webchats.tabPalette[0]

                        Text {
                            objectName: "tabAcronym"
                            anchors.centerIn: parent
                            visible: !tab.isEnded
                            text: tab.acronym
                            textFormat: Text.PlainText
                            font.family: Fonts.medium
                            font.pixelSize: 12
                            color: "#000000"
                        }

                        Components.SvgIcon {
                            objectName: "tabEndedIcon"
                            anchors.centerIn: parent
                            source: tab.isEnded ? ZUVUtility.getImage("close.svg") : ""
                            iconSize: 16
                            color: "#000000"
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        visible: tab.width > 150

                        Text {
                            objectName: "tabName"
                            Layout.fillWidth: true
                            text: tab.displayName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Fonts.medium
                            font.pixelSize: 13
                            color: CurrentStyle.object.module.defaultTextColor
                        }

                        Text {
                            objectName: "tabChannel"
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: tab.listItem?.channelName ?? ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Fonts.regular
                            font.pixelSize: 11
                            color: CurrentStyle.object.module.headerTextColor
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                        visible: tab.width <= 150
                    }
                }

                Components.CounterDot {
                    objectName: "tabCounter"
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.topMargin: 2
                    anchors.rightMargin: 4
                    count: tab.unreadCount
                }
            }

            footer: WebchatTakeButton {}
        }

        Components.ToolButton {
            id: rightArrow
            objectName: "rightArrow"
            // Over the tabs scrolled out beside it, which still take presses.
            z: 1
            Layout.preferredWidth: 40
            Layout.maximumWidth: 40
            Layout.fillHeight: true
            visible: tabsList.contentX - tabsList.originX + tabsList.width < tabsList.contentWidth - 1
            iconSource: ZUVUtility.getImage("arrow_forward.svg")
            iconSize: 20
            iconNormalColor: webchats.unreadRight > 0 ? CurrentStyle.object.basics.warningColor : "#999999"
            iconHoveredColor: iconNormalColor
            iconPressedColor: iconNormalColor
            onClicked: webchats.scrollBy(webchats.scrollStep)
        }
    }

    WebchatDetails {
        id: details
    }
}

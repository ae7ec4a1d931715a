pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Components as Components
import zuv.shell
import zuv.contactcentre
import zuv.objects 1.0

// The user's own ended web chats, newest first, by day, paged from the
// platform as the user scrolls. The history module shows it as its
// "LIVECHAT" tab.
Item {
    id: webchatHistoryList

    readonly property var __manager: ZUVContactCentre.webchatSessionsManager
    readonly property ZUVList __rows: ZUVContactCentre.webchatSessionHistory
    readonly property alias listView: listView

    objectName: "webchatHistory"

    // Opens the messages of a row.
    function showChat(row) {
        ZUVContactCentre.qmlSetSelectedWebchatSessionHistory(row, __rows)
        ZUVShell.navigateTo("webchatHistoryDetails")
    }

    // While the list is shown, every ended chat reloads its first page.
    Component.onCompleted: {
        __manager.isDisplayingHistory = true
        __manager.getHistory(true)
    }
    // The feature is gone when the window closes with the list on screen.
    Component.onDestruction: {
        const manager = ZUVContactCentre.webchatSessionsManager
        if (manager)
            manager.isDisplayingHistory = false
    }

    // A page that does not fill the view leaves its end in sight: the next
    // one follows, as long as pages bring rows (a page of known rows ends it).
    Connections {
        target: webchatHistoryList.__manager

        property int rowsBeforePage: 0

        function onIsLoadingHistoryChanged() {
            if (webchatHistoryList.__manager.isLoadingHistory) {
                rowsBeforePage = listView.count
                return
            }
            if (listView.count <= rowsBeforePage)
                return
            // The rows of the page take their places first.
            listView.forceLayout()
            listView.pageAtEnd()
        }
    }

    // Set on the footer the list made, which cannot read this document.
    Binding {
        target: listView.footerItem
        property: "loading"
        value: webchatHistoryList.__manager.isLoadingHistory
               && listView.count < webchatHistoryList.__manager.allHistoryRowsCount
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Components.TabBar {
            objectName: "webchatHistoryTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            currentIndex: 0

            Components.TabButton {
                objectName: "allTab"
                text: qsTr("ALL")
            }
        }

        Components.AnimatedListView {
            id: listView
            objectName: "webchatHistoryListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
            model: webchatHistoryList.__rows
            boundsBehavior: Flickable.StopAtBounds
            headerPositioning: ListView.OverlayHeader
            header: Components.ListTop {}

            section.property: "listItem.sectionName"
            section.delegate: Components.ListDaySection {}

            delegate: WebchatHistoryDelegate {
                required property ZUVWebchatHistory listItem

                width: ListView.view.width
                history: listItem
                onInfoClicked: webchatHistoryList.showChat(listItem)
            }

            footer: Components.ListPagingFooter {}

            // The manager ignores the call while a page is on its way.
            function pageAtEnd() {
                if (atYEnd && count > 0)
                    webchatHistoryList.__manager.getHistory()
            }

            onAtYEndChanged: pageAtEnd()

            Keys.onPressed: event => {
                if (!(event.modifiers & Qt.ControlModifier))
                    return
                if (event.key === Qt.Key_Home) {
                    listView.positionViewAtBeginning()
                    event.accepted = true
                } else if (event.key === Qt.Key_End) {
                    listView.positionViewAtEnd()
                    event.accepted = true
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import "../../Diagnostics.js" as Diagnostics
import zuv.messaging

// The user's own calls, newest first, by day, paged from the platform as the
// user scrolls, filtered by kind and searched. The history module shows it
// as its "CALLS" tab.
Item {
    id: callHistoryList

    // The history manager (a case may hand in its own).
    property var manager: ZUVMessaging.historyManager
    readonly property alias tabs: tabs
    readonly property alias listView: listView
    readonly property alias searchBar: searchBar
    readonly property int totalRows: manager?.allRowsCount ?? 0
    readonly property var __filters: ["all", "outgoing", "incoming", "missed"]
    readonly property var __diagnostics: Diagnostics

    // Showing every call or the missed ones counts as having seen them.
    function chooseFilter(showType) {
        if ((showType === "all" || showType === "missed") && ZUVMessaging.unreadMissedCallsCount > 0)
            manager?.qmlResetMissedCallsCounter()
        if (manager)
            manager.showType = showType
        __diagnostics.sendDiagnosticsText("callHistory_" + showType)
    }

    function __askRemoveAll() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to remove all entries?"),
                                                true, true, removeAllAnswer)
    }

    objectName: "callHistory"

    Connections {
        id: removeAllAnswer
        target: null
        enabled: false

        function onOkClicked() {
            callHistoryList.manager?.qmlRemoveAll()
        }
    }

    // A click sets the bar's index at once; the manager's filter keeps it.
    Binding {
        target: tabs
        property: "currentIndex"
        value: Math.max(0, callHistoryList.__filters.indexOf(callHistoryList.manager?.showType ?? "all"))
    }

    // Set on the footer the list made, which cannot read this document.
    Binding {
        target: listView.footerItem
        property: "loading"
        value: listView.count < callHistoryList.totalRows
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Components.TabBar {
            id: tabs
            objectName: "callHistoryFilterTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            Components.TabButton {
                objectName: "allFilter"
                text: qsTr("ALL")
                onClicked: callHistoryList.chooseFilter("all")
            }
            Components.TabButton {
                objectName: "outgoingFilter"
                text: qsTr("OUTGOING")
                onClicked: callHistoryList.chooseFilter("outgoing")
            }
            Components.TabButton {
                objectName: "incomingFilter"
                text: qsTr("INCOMING")
                onClicked: callHistoryList.chooseFilter("incoming")
            }
            Components.TabButton {
                objectName: "missedFilter"
                text: qsTr("MISSED")
                onClicked: callHistoryList.chooseFilter("missed")
            }
        }

        Components.AnimatedListView {
            id: listView
            objectName: "callHistoryListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: ZUVMessaging.callHistory
            boundsBehavior: Flickable.StopAtBounds
            headerPositioning: ListView.OverlayHeader
            header: Components.ListTop {}

            section.property: "listItem.sectionName"
            section.delegate: Components.ListDaySection {}

            delegate: HistoryDelegate {
                width: ListView.view.width
                onRemoveConfirmed: callHistoryList.manager?.qmlRemoveCallHistory(listItem)
            }

            footer: Components.ListPagingFooter {}

            // A page already on its way makes the request do nothing.
            onAtYEndChanged: {
                if (atYEnd && count > 0)
                    callHistoryList.manager?.requestNextRows()
            }
        }

        Components.SearchBar {
            id: searchBar
            objectName: "searchBar"
            Layout.fillWidth: true
            // The text as typed before the page was last unloaded.
            Component.onCompleted: text = callHistoryList.manager?.searchText ?? ""
            onTextChanged: {
                if (callHistoryList.manager)
                    callHistoryList.manager.searchText = text
            }
            onRemoveAllClicked: callHistoryList.__askRemoveAll()
        }
    }
}

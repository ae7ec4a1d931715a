pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Qt.labs.qmlmodels
import Styles
import Components as Components
import "../../../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.contactcentre

// The call and web chat history of the selected queue, or of every queue
// with showAll, newest first by day, paged from the platform while the
// user scrolls. At most one of the three call filters is on.
Item {
    id: queueHistoryView

    objectName: "queueHistory"

    property bool showAll: false
    property bool showHistoryTypeSelector: true
    readonly property int count: historyList.count
    readonly property bool showingCalls: !showHistoryTypeSelector || typeTabs.currentIndex === 0
    // Whose filters, pages and totals the list follows: the all-queues
    // history or the selected queue (null without one).
    readonly property var source: showAll ? ZUVContactCentre.allCallersManager : ZUVContactCentre.selectedQueue
    readonly property var rows: showAll ? (showingCalls ? ZUVContactCentre.allQueuesHistory
                                                        : ZUVContactCentre.allQueuesWebchatsHistory)
                                        : (source ? (showingCalls ? source.history : source.webchatHistory) : null)
    readonly property int totalRows: !source ? 0 : showingCalls ? source.allCdrRowsCount : source.allWebchatsRowsCount
    property string expandedId: ""
    readonly property var __diagnostics: Diagnostics

    // A filter button's click: its own filter flips, the other two go off.
    function toggleFilter(which) {
        if (!source)
            return
        __diagnostics.sendDiagnosticsText({
            answered: "queueHistory_answered",
            missedHandled: "queueHistory_missedHandled",
            missedUnhandled: "queueHistory_missedUnhandled"
        }[which])
        source.updateFilters(which === "answered" ? !source.historyFilterAnswered : false,
                             which === "missedHandled" ? !source.historyFilterMissedHandled : false,
                             which === "missedUnhandled" ? !source.historyFilterMissedUnhandled : false)
    }

    function requestNextPage() {
        if (!source)
            return
        if (showingCalls)
            source.requestNextCdrRows()
        else
            source.requestNextWebchatRows()
    }

    function showWebchat(row) {
        if (!ZUVContactCentre.selectedQueue)
            return
        ZUVContactCentre.qmlSetSelectedWebchatSessionHistory(row, rows)
        ZUVShell.navigateTo("webchatHistoryDetails")
    }

    onSourceChanged: expandedId = ""

    // Set on the footer the list made, which cannot read this document.
    Binding {
        target: historyList.footerItem
        property: "loading"
        value: historyList.count < queueHistoryView.totalRows
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Components.TabBar {
            id: typeTabs
            objectName: "historyTypeTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            visible: queueHistoryView.showHistoryTypeSelector

            Components.TabButton {
                objectName: "callsTab"
                text: qsTr("CALLS")
            }

            Components.TabButton {
                objectName: "livechatTab"
                text: qsTr("LIVECHAT")
            }
        }

        // Wraps where the three do not fit side by side.
        Flow {
            objectName: "filterButtons"
            Layout.fillWidth: true
            Layout.leftMargin: 6
            spacing: 6
            visible: queueHistoryView.showingCalls

            Components.RectButton {
                objectName: "answeredFilter"
                height: 28
                text: qsTr("Answered")
                readonly property bool active: queueHistoryView.source?.historyFilterAnswered ?? false
                style: CurrentStyle.object.historyFilterButton
                checked: active
                onClicked: queueHistoryView.toggleFilter("answered")
            }

            Components.RectButton {
                objectName: "missedHandledFilter"
                height: 28
                text: qsTr("Missed Handled")
                readonly property bool active: queueHistoryView.source?.historyFilterMissedHandled ?? false
                style: CurrentStyle.object.historyFilterButton
                checked: active
                onClicked: queueHistoryView.toggleFilter("missedHandled")
            }

            Components.RectButton {
                objectName: "missedUnhandledFilter"
                height: 28
                text: qsTr("Missed Unhandled")
                readonly property bool active: queueHistoryView.source?.historyFilterMissedUnhandled ?? false
                style: CurrentStyle.object.historyFilterButton
                checked: active
                onClicked: queueHistoryView.toggleFilter("missedUnhandled")
            }
        }

        Components.AnimatedListView {
            id: historyList
            objectName: "historyList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: queueHistoryView.rows
            boundsBehavior: Flickable.StopAtBounds
            headerPositioning: ListView.OverlayHeader
            header: Components.ListTop {}

            section.property: "listItem.section"
            section.delegate: Components.ListDaySection {}

            delegate: DelegateChooser {
                role: "type"

                DelegateChoice {
                    roleValue: "callhistory"

                    HistoryDelegate {
                        width: ListView.view.width
                        queueNameVisible: queueHistoryView.showAll
                        expanded: queueHistoryView.expandedId !== "" && queueHistoryView.expandedId === listItem.id
                        filterMissedHandled: queueHistoryView.source?.historyFilterMissedHandled ?? false
                        filterMissedUnhandled: queueHistoryView.source?.historyFilterMissedUnhandled ?? false
                        onToggled: queueHistoryView.expandedId = expanded ? "" : listItem.id
                    }
                }

                DelegateChoice {
                    roleValue: "webchathistory"

                    WebchatHistoryDelegate {
                        required property var listItem

                        width: ListView.view.width
                        history: listItem
                        onInfoClicked: queueHistoryView.showWebchat(listItem)
                    }
                }
            }

            footer: Components.ListPagingFooter {}

            // A page already on its way makes the request do nothing.
            onAtYEndChanged: {
                if (atYEnd && count > 0)
                    queueHistoryView.requestNextPage()
            }
        }
    }
}

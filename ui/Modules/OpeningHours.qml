pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.routing
import Components as Components
import ModuleSpecificComponents.OpeningHours as OpeningHours
import "../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.contacts

// The company's time-based routings, those serving a queue first; a click
// opens the routing's exceptions on the scheduler.
Components.Module {
    id: openingHours

    readonly property var __diagnostics: Diagnostics
    readonly property var manager: ZUVRouting.openingHoursManager
    readonly property alias routingRows: routingRows
    readonly property alias searchBar: searchBar

    // The dashboards navigate on it.
    signal close(string previousModuleName, var initData)

    function open(routing) {
        openingHours.__diagnostics.sendDiagnosticsText("companyView_openingHours_selectTbr")
        const scheduler = ZUVDirectory.schedulerManager
        scheduler.tbrSchedules = true
        scheduler.setCurrentWeek()
        ZUVRouting.selectedTimeBasedRouting = routing
        routing.requestScheduleDetails()
        routing.requestExceptions()
        ZUVShell.navigateTo("scheduler", {})
    }

    objectName: "openingHours"
    title: qsTr("Opening Hours")

    Component.onCompleted: {
        searchBar.text = ""
        if (manager)
            manager.searchText = ""
    }

    header: Components.ModuleHeaderBar {
        title: openingHours.title
        onBackClicked: openingHours.close("", {})
    }

    content: ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Components.AnimatedListView {
            id: routingRows
            objectName: "routingRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: openingHours.manager?.visibleTimeBasedRoutings ?? null
            boundsBehavior: Flickable.StopAtBounds

            section.property: "listItem.sectionName"
            section.delegate: OpeningHours.RoutingSection {}

            delegate: OpeningHours.SectionDelegate {
                width: ListView.view.width
                onClicked: openingHours.open(listItem)
            }
        }

        Components.SearchBar {
            id: searchBar
            objectName: "routingSearch"
            Layout.fillWidth: true
            visible: ZUVRouting.timeBasedRoutings.count > 10
            removeAllVisible: false
            onTextChanged: {
                if (openingHours.manager)
                    openingHours.manager.searchText = text
            }
        }
    }
}

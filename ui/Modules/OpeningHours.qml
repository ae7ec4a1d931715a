import QtQuick
import QtQuick.Layouts
import Styles
import zuv.routing
import Components as Components
import ModuleSpecificComponents.OpeningHours as OpeningHours
import "../Diagnostics.js" as Diagnostics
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
        ZUVApplication.navigateTo("scheduler", {})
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
            section.delegate: Item {
                required property string section

                width: ListView.view.width
                height: 36

                Text {
                    objectName: "sectionText"
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    font.family: Fonts.bold
                    font.pixelSize: 12
                    font.letterSpacing: 1
                    font.capitalization: Font.AllUppercase
                    color: CurrentStyle.object.listSection.textColor
                    text: parent.section
                }
            }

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

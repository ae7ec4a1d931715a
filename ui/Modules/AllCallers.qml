import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Queues.Callers as Callers
import ModuleSpecificComponents.Queues.History as QueueHistory
import zuv.objects
import zuv.settings
import zuv.contactcentre

// Every queue at once: all waiting callers (or only those of the user's own
// queues) and the call history of all queues.
Components.Module {
    id: allCallers

    objectName: "allCallers"
    title: qsTr("All queues")

    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool onlyMemberQueues: __shared?.allCallersOnlyMemberQueues ?? false
    readonly property alias currentTab: tabs.currentIndex
    property bool settingsOpen: false

    signal close(string previousModuleName, var initData)

    // Every opening asks for a page: the first, or the next while more are left.
    Component.onCompleted: ZUVContactCentre.allCallersManager.requestNextCdrRows()

    header: Components.ModuleHeaderBar {
        backButtonVisible: false
        title: qsTr("All incoming calls")

        Components.ToolButton {
            objectName: "allCallersSettingsButton"
            style: CurrentStyle.object.toolButton5
            implicitWidth: 30
            implicitHeight: 30
            iconSize: 20
            iconSource: ZUVUtility.getImage("settings.svg")
            checked: allCallers.settingsOpen
            onClicked: allCallers.settingsOpen = !allCallers.settingsOpen
        }
    }

    content: ColumnLayout {
        anchors.fill: parent
        spacing: 4

        // The settings slide open above the tabs.
        Item {
            objectName: "allCallersSettings"
            Layout.fillWidth: true
            Layout.preferredHeight: allCallers.settingsOpen ? settingsColumn.implicitHeight : 0
            clip: true
            visible: Layout.preferredHeight > 0

            Behavior on Layout.preferredHeight {
                enabled: allCallers.__shared?.enableAnimations ?? false
                NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
            }

            Column {
                id: settingsColumn
                width: parent.width
                topPadding: 6
                bottomPadding: 6
                spacing: 6

                Repeater {
                    model: [
                        { key: "allCallersOnlyMemberQueues", text: qsTr("Only queues you are a member of") },
                        { key: "allCallersAsDefaultView", text: qsTr("Default view") }
                    ]

                    delegate: RowLayout {
                        id: settingRow

                        required property var modelData

                        // The column; the row cannot read this document.
                        width: parent ? parent.width : 0

                        Text {
                            Layout.fillWidth: true
                            Layout.leftMargin: 8
                            text: settingRow.modelData.text
                            elide: Text.ElideRight
                            font.family: Fonts.regular
                            font.pixelSize: 13
                            color: CurrentStyle.object.listDelegate.textNormalColor
                        }

                        Components.Switcher {
                            objectName: settingRow.modelData.key
                            Layout.rightMargin: 8
                            checked: ZUVSettings.selectedUserShared?.[settingRow.modelData.key] ?? false
                            onClicked: {
                                if (ZUVSettings.selectedUserShared)
                                    ZUVSettings.selectedUserShared[settingRow.modelData.key] = checked
                            }
                        }
                    }
                }
            }
        }

        Components.TabBar {
            id: tabs
            objectName: "allCallersTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            Components.TabButton {
                objectName: "callersTab"
                text: qsTr("CALLERS")
            }

            Components.TabButton {
                objectName: "historyTab"
                text: qsTr("HISTORY")
            }
        }

        Loader {
            id: page
            objectName: "allCallersPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: tabs.currentIndex === 0 ? callersPage : historyPage
        }
    }

    // Set on the loaded page, which cannot read this document.
    Binding {
        target: page.item as Callers.Callers
        property: "model"
        value: allCallers.onlyMemberQueues ? ZUVContactCentre.queuesOwnCallers : ZUVContactCentre.queuesCallers
    }

    Component {
        id: callersPage

        Callers.Callers {
            showQueueName: true
        }
    }

    Component {
        id: historyPage

        QueueHistory.History {
            showAll: true
        }
    }
}

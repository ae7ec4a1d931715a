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

// The operator layout's waiting callers beside the call history, each of
// the selected queue or of more queues: the callers' scope is kept in the
// user's local settings, the history's lasts while the panel does.
Rectangle {
    id: callersAndHistory

    objectName: "callersAndHistory"

    readonly property ZUVQueue queue: ZUVContactCentre.selectedQueue as ZUVQueue
    readonly property ZUVUserRecord __local: ZUVSettings.selectedUserLocal
    // 0 the selected queue, 1 the queues the user is an agent of, 2 all queues.
    readonly property int callersScope: __local?.fullscreenQueueCallersScope ?? 0
    readonly property var callers: callersScope === 1 ? ZUVContactCentre.queuesOwnCallers
                                 : callersScope === 2 ? ZUVContactCentre.queuesCallers
                                 : (queue?.callers ?? null)
    readonly property string callersScopeTitle: callersScope === 1 ? qsTr("Queues you are a member of")
                                              : callersScope === 2 ? qsTr("All Queues")
                                              : (queue?.name ?? "")
    property bool historyOfAllQueues: false

    function setCallersScope(index) {
        if (__local)
            __local.fullscreenQueueCallersScope = index
    }

    color: CurrentStyle.object.module.backgroundColor1
    radius: CurrentStyle.object.module.radius
    border.color: CurrentStyle.object.module.borderColor

    RowLayout {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 8

        ColumnLayout {
            objectName: "callersColumn"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0
            Layout.fillHeight: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 32
                spacing: 6

                Text {
                    objectName: "callersTitle"
                    Layout.leftMargin: 6
                    text: qsTr("Callers (%1)").arg(callersList.count)
                    font.family: Fonts.bold
                    font.weight: Font.Bold
                    font.pixelSize: 14
                    color: CurrentStyle.object.module.defaultTextColor
                }

                Text {
                    objectName: "callersScopeTitle"
                    Layout.fillWidth: true
                    text: callersAndHistory.callersScopeTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.regular
                    font.pixelSize: 12
                    color: CurrentStyle.object.listSection.textColor
                }

                Components.ToolDropdown {
                    objectName: "callersScopeButton"
                    width: 30
                    height: 30
                    style: CurrentStyle.object.toolButton5
                    iconSource: ZUVUtility.getImage("settings.svg")
                    iconSize: 18
                    dropButtonVisible: false
                    defaultButtonExpandsPopup: true
                    popupModel: [
                        { id: "0", text: qsTr("Selected Queue"), icon: callersAndHistory.callersScope === 0 ? "fiber_manual_record.svg" : "" },
                        { id: "1", text: qsTr("Queues you are a member of"), icon: callersAndHistory.callersScope === 1 ? "fiber_manual_record.svg" : "" },
                        { id: "2", text: qsTr("All Queues"), icon: callersAndHistory.callersScope === 2 ? "fiber_manual_record.svg" : "" }
                    ]
                    onClicked: itemId => callersAndHistory.setCallersScope(Number(itemId))
                }
            }

            Callers.Callers {
                id: callersList
                Layout.fillWidth: true
                Layout.fillHeight: true
                model: callersAndHistory.callers
                showQueueName: callersAndHistory.callersScope !== 0
            }
        }

        Components.VerticalLine {
            Layout.fillHeight: true
        }

        ColumnLayout {
            objectName: "historyColumn"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.minimumWidth: 0
            Layout.fillHeight: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 32
                spacing: 6

                Text {
                    objectName: "historyTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: 6
                    text: callersAndHistory.historyOfAllQueues ? qsTr("History (All Queues)")
                                                               : qsTr("History (%1)").arg(callersAndHistory.queue?.name ?? "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.bold
                    font.weight: Font.Bold
                    font.pixelSize: 14
                    color: CurrentStyle.object.module.defaultTextColor
                }

                Components.ToolDropdown {
                    objectName: "historyScopeButton"
                    width: 30
                    height: 30
                    style: CurrentStyle.object.toolButton5
                    iconSource: ZUVUtility.getImage("settings.svg")
                    iconSize: 18
                    dropButtonVisible: false
                    defaultButtonExpandsPopup: true
                    popupModel: [
                        { id: "selected", text: qsTr("Selected Queue"), icon: callersAndHistory.historyOfAllQueues ? "" : "fiber_manual_record.svg" },
                        { id: "all", text: qsTr("All Queues"), icon: callersAndHistory.historyOfAllQueues ? "fiber_manual_record.svg" : "" }
                    ]
                    onClicked: itemId => callersAndHistory.historyOfAllQueues = itemId === "all"
                }
            }

            QueueHistory.History {
                id: historyList
                Layout.fillWidth: true
                Layout.fillHeight: true
                showAll: callersAndHistory.historyOfAllQueues
                showHistoryTypeSelector: false
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import "../Diagnostics.js" as Diagnostics
import zuv.messaging
import zuv.shell
import zuv.calls

// Voicemail and call recordings, one tab each. The application's sub-module
// name picks the tab, and the page shown names the sub-module in turn, which
// the voicemails manager reads to know whether its list is on screen.
Components.Module {
    id: voicemailsAndRecordings

    objectName: "voicemailsAndRecordings"
    title: qsTr("Voicemails and Recordings")

    readonly property alias currentTab: tabs.currentIndex
    readonly property alias pageItem: pageLoader.item
    readonly property var __pageSources: ["qrc:///ui/Modules/Voicemails.qml", "qrc:///ui/Modules/Recordings.qml"]
    readonly property var __diagnostics: Diagnostics
    // Nothing loads before the tab is chosen, so no other page is begun first.
    property bool __tabChosen: false

    function __tabOf(submodule) {
        return submodule === "recordings" ? 1 : 0
    }

    Component.onCompleted: {
        tabs.currentIndex = __tabOf(ZUVShell.currentSubmoduleObjectName)
        __tabChosen = true
    }

    // A navigation to the other tab while the module is open. The empty name
    // between two pages is no request for the first tab.
    Connections {
        target: ZUVShell
        function onCurrentSubmoduleObjectNameChanged() {
            const name = ZUVShell.currentSubmoduleObjectName
            if (name === "voicemails" || name === "recordings")
                tabs.currentIndex = voicemailsAndRecordings.__tabOf(name)
        }
    }

    header: Components.ModuleHeaderBar {
        id: headerBar
        objectName: "voicemailHeader"
        height: tabs.currentIndex === 0 ? implicitHeight : 0
        opacity: tabs.currentIndex === 0 ? 1 : 0
        visible: opacity > 0
        clip: true
        backButtonVisible: false

        Behavior on opacity { NumberAnimation { duration: 300 } }
        Behavior on height { NumberAnimation { duration: 300 } }

        Components.ToolButton {
            objectName: "voicemailSettingsButton"
            style: CurrentStyle.object.toolButton5
            implicitWidth: 30
            implicitHeight: 30
            iconSize: 20
            iconSource: ZUVUtility.getImage("settings.svg")
            tip: qsTr("Voicemail Settings")
            // The platform's voicemail service.
            onClicked: ZUVCalls.callsManager.call("555", null)
        }
    }

    content: ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Components.TabBar {
            id: tabs
            objectName: "voicemailsAndRecordingsTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            Components.TabButton {
                objectName: "voicemailTab"
                text: qsTr("VOICEMAIL")
                unreadDot.style: CurrentStyle.object.counter2
                unreadDot.count: ZUVMessaging.unreadVoicemailsCount
                                 + ZUVMessaging.unreadTicketsCommonCount
                onClicked: voicemailsAndRecordings.__diagnostics.sendDiagnosticsText("voicemailrecording_voicemailTab")
            }

            Components.TabButton {
                objectName: "recordingsTab"
                text: qsTr("RECORDINGS")
                unreadDot.style: CurrentStyle.object.counter2
                unreadDot.count: ZUVMessaging.unreadRecordingsCount
                onClicked: {
                    if (ZUVMessaging.unreadRecordingsCount > 0)
                        ZUVMessaging.recordingsManager?.qmlResetUnreadRecordingsCounter()
                    voicemailsAndRecordings.__diagnostics.sendDiagnosticsText("voicemailrecording_recordingTab")
                }
            }
        }

        Loader {
            id: pageLoader
            objectName: "voicemailsAndRecordingsPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: voicemailsAndRecordings.__tabChosen ? voicemailsAndRecordings.__pageSources[tabs.currentIndex] : ""

            onItemChanged: ZUVShell.currentSubmoduleObjectName = item ? item.objectName : ""
        }
    }
}

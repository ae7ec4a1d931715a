pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import Components as Components
import ModuleSpecificComponents.Voicemails as Voicemails
import zuv.messaging
import zuv.calls

// The personal voicemail and, on the second tab, the shared voicemail of the
// user's departments, filtered by ticket state. Each time the page is made it
// starts on the personal tab.
Item {
    id: voicemailsPage

    objectName: "voicemails"

    // The voicemails manager (a case may hand in its own).
    property var manager: ZUVMessaging.voicemailsManager
    readonly property bool sharedTab: tabs.currentIndex === 1
    readonly property alias tabs: tabs
    readonly property alias playableList: playableList

    Binding {
        target: voicemailsPage.manager
        property: "personalView"
        value: !voicemailsPage.sharedTab
        when: voicemailsPage.manager !== null
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Components.TabBar {
                id: tabs
                objectName: "voicemailKindTabs"
                Layout.fillWidth: true
                Layout.preferredHeight: 42

                Components.TabButton {
                    objectName: "personalTab"
                    text: qsTr("PERSONAL")
                    unreadDot.style: CurrentStyle.object.counter2
                    unreadDot.count: ZUVMessaging.unreadVoicemailsCount
                }

                Components.TabButton {
                    objectName: "sharedTab"
                    text: qsTr("SHARED")
                    unreadDot.style: CurrentStyle.object.counter2
                    unreadDot.count: ZUVMessaging.unreadTicketsCommonCount
                }
            }

            Repeater {
                model: [
                    { name: "newFilter", text: qsTr("New"), state: Ticket.Added },
                    { name: "inProgressFilter", text: qsTr("In progress"), state: Ticket.InProgress },
                    { name: "closedFilter", text: qsTr("Closed"), state: Ticket.Closed }
                ]

                delegate: Components.RectButton {
                    required property var modelData

                    objectName: modelData.name
                    Layout.preferredHeight: 28
                    visible: voicemailsPage.sharedTab
                    text: modelData.text
                    style: CurrentStyle.object.historyFilterButton
                    checked: (voicemailsPage.manager?.searchType ?? -1) === modelData.state
                    onClicked: {
                        if (voicemailsPage.manager)
                            voicemailsPage.manager.searchType = modelData.state
                    }
                }
            }
        }

        Voicemails.PlayableList {
            id: playableList
            saveFileName: "voicemail.wav"
            Layout.fillWidth: true
            Layout.fillHeight: true
            manager: voicemailsPage.manager
            model: ZUVMessaging.voicemails
            removeAllVisible: !voicemailsPage.sharedTab
            removeAllQuestion: qsTr("Are you sure you want to remove all voicemails?")

            delegate: Voicemails.VoicemailDelegate {
                width: ListView.view.width
                common: voicemailsPage.sharedTab
                onPlayClicked: playableList.playFrom(listItem)
                onRemoveClicked: voicemailsPage.manager?.qmlRemoveVoicemail(listItem)
                onDownloadClicked: playableList.saveFrom(listItem)
                onCallClicked: ZUVCalls.callsManager.call(listItem.number, null)
            }
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Calls as Calls
import "../../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.settings

// One call record: how it ended, the other party, when and how long. The
// user's own history adds the actions (menu, call back, the route of an
// answered incoming call); the call views show the record alone.
Rectangle {
    id: historyDelegate

    // The zuv::callHistory row shown.
    required property ZUVCallHistoryEntry listItem
    // The row belongs to the user's own history, which offers its actions.
    property bool ownCallHistory: true

    readonly property string direction: listItem?.direction ?? ""
    readonly property string disposition: listItem?.disposition ?? ""
    readonly property bool haveRemoteName: listItem?.haveRemoteName ?? false
    readonly property string iconName: {
        switch (disposition) {
        case "BUSY":
        case "NOANSWER":
        case "NO ANSWER":
        case "ANSWER":
        case "CANCEL":
            return direction === "OUT" ? "call_made.svg" : "call_received.svg"
        case "VOICEMAIL":
            return "voicemail.svg"
        }
        return "warning.svg"
    }
    readonly property color iconColor: disposition === "ANSWER" ? CurrentStyle.object.basics.answerColor
                                     : disposition === "VOICEMAIL" ? __style.iconNormalColor
                                     : CurrentStyle.object.basics.hangupColor
    readonly property string firstLine: haveRemoteName ? listItem.remoteName : listItem?.remoteNumber ?? ""
    readonly property string secondLine: {
        if (!listItem)
            return ""
        if (haveRemoteName)
            return listItem.remoteNumber
        const original = listItem.orgSrcNumber
        return direction === "IN" && original !== "" && original !== listItem.srcNumber ? original : ""
    }
    // The number a call back dials.
    readonly property string callBackNumber: {
        if (!listItem)
            return ""
        if (direction === "OUT")
            return listItem.dstNumber
        return listItem.orgSrcNumber !== "" ? listItem.orgSrcNumber : listItem.srcNumber
    }
    // Only an answered incoming call has a route to show.
    readonly property bool callTravelAvailable: direction === "IN" && disposition === "ANSWER"
    readonly property bool summaryAvailable: (listItem?.transcriptionId ?? "") !== ""
                                             && listItem.transcriptionStatus !== "error"
    readonly property bool expanded: listItem?.expanded ?? false
    readonly property bool fullscreen: ZUVSettings.selectedUserShared.fullscreenMode ?? false
    readonly property var menuEntries: {
        if (!listItem)
            return []
        const entries = []
        if (!listItem.contact)
            entries.push({ id: "addContact", text: qsTr("Add contact"), icon: "person_add.svg" })
        entries.push({ id: "sendSms", text: qsTr("Send SMS"), icon: "sms.svg" })
        entries.push({ id: "remove", text: qsTr("Remove"), icon: "delete.svg" })
        const automations = ZUVSettings.selectedUserLocal.automations ?? null
        for (let row = 0; row < (automations?.count ?? 0); ++row) {
            const automation = automations.qmlGetByIndex(row)
            entries.push({ id: "automation_" + automation.id, text: automation.name, icon: "flash_on.svg" })
        }
        return entries
    }
    // The shared summary popup, once made.
    readonly property var __summaryPopup: Components.Shell.transcriptionSummaryPopup
    readonly property var __diagnostics: Diagnostics
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    readonly property ButtonStyle __buttonStyle: fullscreen ? CurrentStyle.object.fullscreenButtonStyle
                                                         : CurrentStyle.object.toolButton5

    // The row's remove action asked and was confirmed.
    signal removeConfirmed()

    function callBack() {
        ZUVCalls.callsManager.call(callBackNumber, null)
    }

    function toggleCallTravel() {
        listItem.expanded = !listItem.expanded
        if (listItem.expanded && listItem.callTravel.count === 0)
            listItem.requestCallTravel()
    }

    function openSummary() {
        __diagnostics.sendDiagnosticsText(ownCallHistory ? "callHistory_transcriptSummary"
                                                         : "callTab_interactions_transcriptSummary")
        __summaryPopup.openFor(listItem.transcriptionId, direction, haveRemoteName ? listItem.remoteName : "",
                               listItem.remoteNumber, listItem.callDate, ownCallHistory ? "" : "hideShowMore")
    }

    function chooseMenuEntry(itemId) {
        if (itemId === "addContact") {
            __diagnostics.sendDiagnosticsText("callHistory_createContact")
            ZUVShell.navigateTo("contactCreator", { initNumber: listItem.remoteNumber })
        } else if (itemId === "sendSms") {
            ZUVShell.navigateTo("sms", { editorNumbersString: listItem.remoteNumber, editorExpanded: true })
        } else if (itemId === "remove") {
            Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                    qsTr("Are you sure you want to remove this call?"),
                                                    true, true, removeAnswer)
        } else if (itemId.startsWith("automation_")) {
            listItem.triggerAutomation(itemId.substring("automation_".length))
        }
    }

    objectName: "historyRow_" + (listItem?.id ?? "")
    height: expanded ? 48 + callTravel.height : 60
    radius: __style.radius
    color: rowArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor
    clip: true

    Behavior on height { NumberAnimation { duration: 150 } }

    Connections {
        id: removeAnswer
        target: null
        enabled: false

        function onOkClicked() {
            historyDelegate.removeConfirmed()
        }
    }

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    // The route below takes the row's lower part.
    RowLayout {
        x: 10
        width: parent.width - 18
        height: historyDelegate.expanded ? 48 : 60
        spacing: 10

        Components.CircleIcon {
            objectName: "dispositionIcon"
            Layout.alignment: Qt.AlignVCenter
            source: ZUVUtility.getImage(historyDelegate.iconName)
            color: historyDelegate.iconColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 1

            Components.SelectableTextLine {
                objectName: "firstLine"
                Layout.fillWidth: true
                text: historyDelegate.firstLine
                font.family: Fonts.regular
                font.pixelSize: 14
                color: historyDelegate.__style.textNormalColor
            }

            Components.SelectableTextLine {
                objectName: "secondLine"
                Layout.fillWidth: true
                visible: text !== ""
                text: historyDelegate.secondLine
                font.family: Fonts.regular
                font.pixelSize: 12
                color: historyDelegate.__style.textNormalColor
            }

            Row {
                objectName: "timeRow"
                visible: !detailsColumn.visible
                spacing: 12

                Components.LabeledIcon {
                    objectName: "callTime"
                    iconSource: ZUVUtility.getImage("schedule.svg")
                    text: Qt.formatTime(historyDelegate.listItem?.callDate ?? new Date(NaN), "hh:mm")
                }

                Components.LabeledIcon {
                    objectName: "talkTime"
                    iconSource: ZUVUtility.getImage("timer.svg")
                    text: ZUVUtility.formatSecs(historyDelegate.listItem?.billsec ?? 0)
                }
            }
        }

        // The call views in full screen give the date its own column.
        Column {
            id: detailsColumn
            objectName: "detailsColumn"
            Layout.alignment: Qt.AlignVCenter
            visible: historyDelegate.fullscreen && !historyDelegate.ownCallHistory
            spacing: 2

            Components.LabeledIcon {
                objectName: "callDateTime"
                iconSource: ZUVUtility.getImage("schedule.svg")
                text: Qt.formatDateTime(historyDelegate.listItem?.callDate ?? new Date(NaN), "yyyy-MM-dd hh:mm")
            }

            Components.LabeledIcon {
                objectName: "fullTalkTime"
                iconSource: ZUVUtility.getImage("timer.svg")
                text: ZUVUtility.formatSecs(historyDelegate.listItem?.billsec ?? 0)
            }
        }

        Components.ToolButton {
            objectName: "summaryButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 30
            implicitHeight: 30
            style: historyDelegate.__buttonStyle
            iconSize: 18
            iconSource: ZUVUtility.getImage("sparkle.svg")
            tip: qsTr("AI Summary")
            visible: historyDelegate.summaryAvailable
            enabled: historyDelegate.__summaryPopup !== null
            onClicked: historyDelegate.openSummary()
        }

        Components.ToolButton {
            objectName: "callTravelButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 30
            implicitHeight: 30
            visible: historyDelegate.ownCallHistory
            enabled: historyDelegate.callTravelAvailable
            style: historyDelegate.__buttonStyle
            iconSize: 18
            iconSource: ZUVUtility.getImage(historyDelegate.expanded ? "keyboard_arrow_up.svg" : "keyboard_arrow_down.svg")
            tip: qsTr("Call travel")
            onClicked: historyDelegate.toggleCallTravel()
        }

        Components.ToolButton {
            objectName: "callButton"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 30
            implicitHeight: 30
            visible: historyDelegate.ownCallHistory
            enabled: historyDelegate.callBackNumber !== ""
            style: historyDelegate.__buttonStyle
            iconSize: 18
            iconSource: ZUVUtility.getImage("call.svg")
            tip: qsTr("Call")
            onClicked: historyDelegate.callBack()
        }

        Components.ToolDropdown {
            objectName: "moreOptions"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            visible: historyDelegate.ownCallHistory
            style: historyDelegate.__buttonStyle
            iconSource: ZUVUtility.getImage("more_vert.svg")
            iconSize: 18
            tip: qsTr("More options")
            dropButtonVisible: false
            defaultButtonExpandsPopup: true
            popupModel: historyDelegate.menuEntries
            onClicked: itemId => historyDelegate.chooseMenuEntry(itemId)
        }
    }

    Calls.CallTravel {
        id: callTravel
        objectName: "callTravel"
        x: 10
        y: 48
        width: parent.width - 20
        visible: historyDelegate.expanded
        steps: historyDelegate.listItem?.callTravel ?? null
    }
}

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.calls
import Components as Components
import "../../../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.contactcentre
import zuv.contacts

// One call record of a queue's history: who called, how it ended, when and
// for how long, with call-back and contact buttons. A missed call (or one
// with a handled state) opens the task editor in which agents mark it handled.
Rectangle {
    id: historyDelegate

    // The zuv::queueHistory row shown.
    required property var listItem
    property int iconsSize: 20
    property bool expanded: false
    property bool queueNameVisible: false
    // The filters the list is shown under: a record leaves the list once its
    // new handled state no longer fits them.
    property bool filterMissedHandled: (ZUVContactCentre.selectedQueue as ZUVQueue)?.historyFilterMissedHandled ?? false
    property bool filterMissedUnhandled: (ZUVContactCentre.selectedQueue as ZUVQueue)?.historyFilterMissedUnhandled ?? false

    readonly property bool answered: (listItem?.disposition ?? "") === "ANSWERED"
    readonly property string handledStatus: listItem?.handledStatus ?? ""
    readonly property bool expandable: !!listItem && (!answered || listItem.containsHandled)
    readonly property string callerText: {
        const contact = listItem?.srcContact ?? null
        const number = listItem?.srcNumber ?? ""
        let text = ""
        if (contact) {
            const fullName = [contact.name ?? "", contact.surname ?? ""].filter(part => part !== "").join(" ")
            text = number !== "" ? fullName + " - " + number : fullName
        } else {
            text = number
        }
        return text.trim() !== "" ? text : qsTr("Missing")
    }
    readonly property string outcomeText: {
        if (!listItem)
            return ""
        if (listItem.answeredBy !== "")
            return listItem.answeredBy
        if (answered)
            return qsTr("Answered")
        switch (listItem.reason) {
        case "EXIT_WITH_RINGBACK": return qsTr("Ringback chosen")
        case "EXITEMPTY": return qsTr("Empty queue")
        case "EXITWITHKEY": return qsTr("Left with key")
        case "EXITWITHTIMEOUT": return qsTr("Timeout")
        }
        return handledStatus === "handled" ? qsTr("Missed Handled") : qsTr("Missed call")
    }
    readonly property color iconColor: answered || handledStatus === "handled" ? CurrentStyle.object.basics.answerColor
                                     : handledStatus === "inprogress" ? CurrentStyle.object.basics.warningColor
                                     : CurrentStyle.object.basics.errorColor
    readonly property string ownBaseId: ZUVDirectory.ownUser?.baseId ?? ""
    // Handled by someone else: the note stays theirs.
    readonly property bool taskReadOnly: handledStatus === "handled" && (listItem?.handledUserId ?? "") !== ownBaseId
    readonly property string taskSubname: {
        const by = listItem?.handledCreatedBy ?? ""
        if (by === "")
            return qsTr("(Unhandled)")
        const when = Qt.formatDateTime(listItem.handledUpdated, "hh:mm dd/M-yy")
        return handledStatus === "handled" ? qsTr("(Handled by %1 %2)").arg(by).arg(when)
                                           : qsTr("(Inprogress by %1 %2)").arg(by).arg(when)
    }
    // The shared transcription summary pop-up, once made.
    readonly property var __summaryPopup: Components.Shell.transcriptionSummaryPopup
    readonly property var __diagnostics: Diagnostics
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    readonly property int __rowHeight: queueNameVisible ? 78 : 64

    signal toggled()

    function toggle() {
        if (expandable)
            toggled()
    }

    // Every task button stores and collapses the row.
    function __storeHandled(status, autoDelete) {
        listItem.requestUpdateHandled(task.text, status, ownBaseId, autoDelete)
        if (expanded)
            toggled()
    }

    function __openSummary() {
        __diagnostics.sendDiagnosticsText("queueHistory_transcriptSummary")
        const contact = listItem.srcContact
        const name = contact ? [contact.name, contact.surname].filter(part => part !== "").join(" ") : ""
        __summaryPopup.openFor(listItem.transcriptionId, "IN", name, listItem.srcNumber, listItem.callDate)
    }

    height: __rowHeight + (expanded ? task.implicitHeight : 0)
    radius: __style.radius
    color: rowArea.containsMouse || expanded ? __style.backgroundHoveredColor : __style.backgroundNormalColor
    clip: true

    MouseArea {
        id: rowArea
        width: parent.width
        height: historyDelegate.__rowHeight
        hoverEnabled: true
        cursorShape: historyDelegate.expandable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: historyDelegate.toggle()
    }

    RowLayout {
        width: parent.width
        height: historyDelegate.__rowHeight
        spacing: 10

        Components.SvgIcon {
            objectName: "dispositionIcon"
            Layout.leftMargin: 10
            Layout.alignment: Qt.AlignVCenter
            width: historyDelegate.iconsSize
            height: historyDelegate.iconsSize
            iconSize: historyDelegate.iconsSize
            source: ZUVUtility.getImage(historyDelegate.answered ? "call_received.svg" : "call_missed.svg")
            color: historyDelegate.iconColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 1

            Components.SelectableTextLine {
                id: callerLine
                objectName: "callerText"
                Layout.fillWidth: true
                Layout.preferredHeight: 17
                text: historyDelegate.callerText
                font.family: Fonts.medium
                font.pixelSize: 13
                color: historyDelegate.__style.textNormalColor
                // A click that only ends a selection leaves the row as it is.
                onClicked: {
                    if (selectedText === "")
                        historyDelegate.toggle()
                }
            }

            Text {
                objectName: "queueNameText"
                Layout.fillWidth: true
                visible: historyDelegate.queueNameVisible
                text: historyDelegate.listItem?.queue?.name ?? ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Fonts.regular
                font.pixelSize: 11
                color: historyDelegate.__style.textNormalColor
                opacity: 0.7
            }

            Text {
                objectName: "outcomeText"
                Layout.fillWidth: true
                text: historyDelegate.outcomeText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Fonts.regular
                font.pixelSize: 11
                color: historyDelegate.__style.textNormalColor
                opacity: 0.7
            }

            Row {
                spacing: 12

                Components.LabeledIcon {
                    objectName: "callTime"
                    iconSource: ZUVUtility.getImage("schedule.svg")
                    text: Qt.formatTime(historyDelegate.listItem?.callDate ?? new Date(NaN), "hh:mm")
                    tip: historyDelegate.answered ? qsTr("Answered time") : qsTr("Missed time")
                }

                Components.LabeledIcon {
                    objectName: "talkTime"
                    iconSource: ZUVUtility.getImage("call.svg")
                    text: ZUVUtility.formatSecs(historyDelegate.listItem?.talkTime ?? 0)
                    tip: qsTr("Talk time")
                }

                Components.LabeledIcon {
                    objectName: "waitTime"
                    iconSource: ZUVUtility.getImage("timer.svg")
                    text: ZUVUtility.formatSecs(historyDelegate.listItem?.waitTime ?? 0)
                    tip: qsTr("Wait time")
                }
            }
        }

        Components.ToolButton {
            objectName: "summaryButton"
            style: CurrentStyle.object.toolButton5
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 30
            implicitHeight: 30
            iconSize: historyDelegate.iconsSize
            iconSource: ZUVUtility.getImage("sparkle.svg")
            tip: qsTr("AI Summary")
            visible: historyDelegate.__summaryPopup !== null && (historyDelegate.listItem?.transcriptionId ?? "") !== ""
                     && historyDelegate.listItem.transcriptionStatus !== "error"
            onClicked: historyDelegate.__openSummary()
        }

        Components.ToolButton {
            objectName: "addContactButton"
            style: CurrentStyle.object.toolButton5
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 30
            implicitHeight: 30
            iconSize: historyDelegate.iconsSize
            iconSource: ZUVUtility.getImage("person_add.svg")
            tip: qsTr("Add contact")
            visible: (historyDelegate.listItem?.srcNumber ?? "") !== "" && !historyDelegate.listItem.srcContact
            onClicked: {
                historyDelegate.__diagnostics.sendDiagnosticsText("queueHistory_createContact")
                ZUVShell.navigateTo("contactCreator", { initNumber: historyDelegate.listItem.srcNumber })
            }
        }

        Components.ToolButton {
            objectName: "callButton"
            style: CurrentStyle.object.toolButton5
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: 8
            implicitWidth: 30
            implicitHeight: 30
            iconSize: historyDelegate.iconsSize
            iconSource: ZUVUtility.getImage("call.svg")
            tip: qsTr("Call")
            enabled: (historyDelegate.listItem?.srcNumber ?? "") !== ""
            onClicked: ZUVCalls.callsManager.call(historyDelegate.listItem.srcNumber, null)
        }
    }

    Components.Task {
        id: task
        objectName: "handleTask"
        y: historyDelegate.__rowHeight
        width: parent.width
        visible: historyDelegate.expanded
        name: qsTr("Handle Call")
        subname: historyDelegate.taskSubname
        status: historyDelegate.handledStatus
        readOnly: historyDelegate.taskReadOnly
        onSaveClicked: historyDelegate.__storeHandled(historyDelegate.handledStatus, false)
        onHandleClicked: historyDelegate.__storeHandled("handled", historyDelegate.filterMissedUnhandled)
        onUnhandleClicked: historyDelegate.__storeHandled("new", historyDelegate.filterMissedHandled)
    }

    // The note starts from the record's each time the editor opens.
    onExpandedChanged: {
        if (expanded)
            task.text = listItem?.handledNote ?? ""
    }
}

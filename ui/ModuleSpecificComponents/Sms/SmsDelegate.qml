import QtQuick
import QtQuick.Layouts
import Styles
import zuv.messaging

// One sent SMS: sender, recipients and text in a box, and below it when it
// was sent and whether the platform confirmed its delivery.
Item {
    id: smsDelegate

    // The zuv::smsMessage shown.
    required property ZUVSmsMessage listItem
    readonly property bool confirmed: !isNaN(listItem?.confirmed ?? NaN)
    readonly property string recipientsText: {
        const destinations = listItem?.destinations ?? null
        if (!destinations)
            return ""
        // Read again when a recipient comes or goes.
        void destinations.count
        const numbers = []
        for (let row = 0; row < destinations.count; ++row)
            numbers.push((destinations.qmlGetByIndex(row) as ZUVSmsDestination)?.destination ?? "")
        return numbers.join(", ")
    }
    readonly property ChatMessageStyle __style: CurrentStyle.object.smsMessage

    // Today's as "hh:mm", this year's as "MM-dd hh:mm", older ones with the
    // year; no time gives an empty text.
    function timeText(when) {
        if (!when || isNaN(when))
            return ""
        const today = new Date()
        const format = when.toDateString() === today.toDateString() ? "hh:mm"
                     : when.getFullYear() === today.getFullYear() ? "MM-dd hh:mm" : "yyyy-MM-dd hh:mm"
        return Qt.formatDateTime(when, format)
    }

    implicitHeight: column.implicitHeight

    component Caption: Text {
        textFormat: Text.PlainText
        font.family: Fonts.medium
        font.pixelSize: 13
        color: CurrentStyle.object.smsMessage.headerTextColor
    }

    component Value: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: Fonts.regular
        font.pixelSize: 13
        color: CurrentStyle.object.smsMessage.ownNameTextColor
    }

    component Status: Text {
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 12
        color: CurrentStyle.object.smsMessage.footerTextColor
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 4

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: box.implicitHeight + 20
            radius: 12
            color: smsDelegate.__style.ownBackgroundColor
            border.width: 1
            border.color: smsDelegate.__style.borderColor

            GridLayout {
                id: box
                anchors.fill: parent
                anchors.margins: 10
                columns: 2
                columnSpacing: 8
                rowSpacing: 4

                Caption { text: qsTr("From") }
                Value {
                    objectName: "senderText"
                    text: smsDelegate.listItem?.sender ?? ""
                }

                Caption { text: qsTr("To") }
                Value {
                    objectName: "recipientsText"
                    text: smsDelegate.recipientsText
                }

                Text {
                    objectName: "bodyText"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Fonts.regular
                    font.pixelSize: 14
                    color: smsDelegate.__style.ownTextColor
                    text: smsDelegate.listItem?.body ?? ""
                }
            }
        }

        Row {
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 4
            spacing: 12

            Status {
                objectName: "sentText"
                text: qsTr("Sent") + " " + smsDelegate.timeText(smsDelegate.listItem?.added)
            }

            Status {
                objectName: "confirmationText"
                font.italic: !smsDelegate.confirmed
                text: smsDelegate.confirmed ? qsTr("Confirmed") + " " + smsDelegate.timeText(smsDelegate.listItem.confirmed)
                                            : qsTr("Waiting for confirmation")
            }
        }
    }
}

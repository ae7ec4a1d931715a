import QtQuick
import QtQuick.Layouts
import Components as Components

// One end of a period: a day and, unless the period takes whole days, an
// hour and a minute.
RowLayout {
    id: periodFields

    property alias header: datePicker.header
    property bool timeVisible: true
    readonly property bool acceptable: datePicker.acceptableInput
                                       && (!timeVisible || (hourField.acceptable && minuteField.acceptable))

    // Shows the day, hour and minute of time.
    function setTime(time) {
        datePicker.currentDate = new Date(time.getFullYear(), time.getMonth(), time.getDate())
        hourField.setValue(time.getHours())
        minuteField.setValue(time.getMinutes())
    }

    // The chosen day at the chosen hour and minute (or at hours:minutes).
    function time(hours, minutes) {
        const day = datePicker.currentDate
        return new Date(day.getFullYear(), day.getMonth(), day.getDate(),
                        hours ?? hourField.value, minutes ?? minuteField.value, 0, 0)
    }

    spacing: 16

    Components.DatePicker {
        id: datePicker
        Layout.fillWidth: true
    }

    ColumnLayout {
        visible: periodFields.timeVisible
        Layout.alignment: Qt.AlignBottom
        spacing: 4

        Components.Label {
            objectName: "hourLabel"
            error: !hourField.acceptable
            text: qsTr("Hour")
        }
        DigitsField {
            id: hourField
            objectName: "hourField"
            maximum: 23
            twoDigits: true
        }
    }

    ColumnLayout {
        visible: periodFields.timeVisible
        Layout.alignment: Qt.AlignBottom
        spacing: 4

        Components.Label {
            objectName: "minuteLabel"
            error: !minuteField.acceptable
            text: qsTr("Minute")
        }
        DigitsField {
            id: minuteField
            objectName: "minuteField"
            maximum: 59
            twoDigits: true
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Effects as Effects

// A "yyyy-MM-dd" field with a month calendar that drops down from its button.
ColumnLayout {
    id: datePicker

    property DatePickerStyle style: CurrentStyle.object.datePicker
    property alias header: __header.text
    property alias currentText: __field.text
    property date currentDate: new Date()
    property alias acceptableInput: __field.acceptableInput
    property int popupLeftMargin: 0

    signal clicked()

    function __sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth()
               && a.getDate() === b.getDate()
    }

    function __showCurrentDate() {
        __field.text = ZUVUtility.formatDate(currentDate, "yyyy-MM-dd")
    }

    objectName: "datePicker"
    spacing: 16

    onCurrentDateChanged: __showCurrentDate()
    Component.onCompleted: __showCurrentDate()

    Label {
        id: __header
        Layout.fillWidth: true
        visible: text !== ""
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        implicitWidth: __field.implicitWidth + __dropButton.width

        LineEdit {
            id: __field
            objectName: "__field"
            anchors.left: parent.left
            anchors.right: __dropButton.left
            height: parent.height
            style: datePicker.style.input
            validator: Shell.dateValidator
            bottomLineVisible: false

            // A well-formed text of a day that does not exist parses to an
            // invalid date and leaves the current date alone.
            onTextChanged: {
                const typed = Date.fromLocaleString(Qt.locale(), text, "yyyy-MM-dd")
                if (isNaN(typed.getTime()))
                    return
                typed.setHours(0, 0, 0, 0)
                if (typed.getTime() !== datePicker.currentDate.getTime())
                    datePicker.currentDate = typed
            }
        }

        ToolButton {
            id: __dropButton
            objectName: "__dropButton"

            property bool __wasOpen: false

            anchors.right: parent.right
            width: parent.height
            height: parent.height
            iconSource: ZUVUtility.getImage("event.svg")
            iconSize: 20
            iconNormalColor: CurrentStyle.object.dropIndicator.iconNormalColor
            iconPressedColor: CurrentStyle.object.dropIndicator.iconNormalColor
            iconHoveredColor: CurrentStyle.object.dropIndicator.iconNormalColor
            iconDisabledColor: CurrentStyle.object.dropIndicator.iconNormalColor

            // A press outside the open calendar closes it before the click
            // arrives, so the click must know how things stood at the press.
            onPressed: __wasOpen = __calendar.visible
            onClicked: {
                datePicker.clicked()
                if (__wasOpen)
                    __calendar.close()
                else
                    __calendar.open()
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: __field.verticalLineColor
        }
    }

    Controls.Popup {
        id: __calendar
        objectName: "__calendar"

        readonly property MenuPopupStyle popupStyle: datePicker.style.popup

        x: datePicker.width - width + datePicker.popupLeftMargin
        y: datePicker.height - 1
        width: 200
        height: 260
        padding: 0
        closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnReleaseOutside

        background: Rectangle {
            color: __calendar.popupStyle.backgroundColor
            border.width: 1
            border.color: __calendar.popupStyle.borderColor
            radius: __calendar.popupStyle.radius
        }

        Item {
            anchors.fill: parent
            anchors.margins: 1
            // Rounded clipping: the cells must not cover the border's corners.
            layer.enabled: __calendar.visible
            layer.effect: Effects.OpacityMask {
                radius: Math.max(0, __calendar.popupStyle.radius - 1)
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    // A nested layout would otherwise share the grid's height.
                    Layout.fillHeight: false
                    Layout.preferredHeight: 30
                    spacing: 0

                    ToolButton {
                        objectName: "__previousMonth"
                        Layout.preferredWidth: 30
                        Layout.fillHeight: true
                        style: CurrentStyle.object.toolButton2
                        iconSource: ZUVUtility.getImage("arrow_back.svg")
                        iconSize: 14
                        onClicked: datePicker.currentDate = ZUVUtility.subMonth(datePicker.currentDate)
                    }
                    Text {
                        objectName: "__monthTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: ZUVUtility.formatDate(datePicker.currentDate, "MMM yyyy")
                        font.family: Fonts.regular
                        font.pixelSize: 12
                        color: datePicker.style.itemNormalTextColor
                    }
                    ToolButton {
                        objectName: "__nextMonth"
                        Layout.preferredWidth: 30
                        Layout.fillHeight: true
                        style: CurrentStyle.object.toolButton2
                        iconSource: ZUVUtility.getImage("arrow_forward.svg")
                        iconSize: 14
                        onClicked: datePicker.currentDate = ZUVUtility.addMonth(datePicker.currentDate)
                    }
                }

                DayOfWeekView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 30
                    style: datePicker.style
                    showWeekNumber: false
                    fontPixelSize: 10
                    currentDate: datePicker.currentDate
                    beginOfWeek: ZUVUtility.beginOfWeek(datePicker.currentDate)
                }

                // Qt's MonthGrid sets context properties on its cells, which
                // the cells of this document refuse: the six weeks are laid
                // out here, from the Monday before the month's first day (a
                // whole week before when the month begins on a Monday).
                Item {
                    id: __monthGrid

                    readonly property date firstDay: {
                        const first = new Date(datePicker.currentDate.getFullYear(), datePicker.currentDate.getMonth(), 1)
                        const daysAfterMonday = (first.getDay() + 6) % 7
                        return new Date(first.getFullYear(), first.getMonth(), 1 - (daysAfterMonday === 0 ? 7 : daysAfterMonday))
                    }

                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Grid {
                        objectName: "__monthDays"
                        anchors.fill: parent
                        columns: 7

                        Repeater {
                            model: 42

                            delegate: Rectangle {
                                id: __cell

                                required property int index

                                // Built from its parts: local midnight of each day, across clock changes too.
                                readonly property date cellDate: new Date(__monthGrid.firstDay.getFullYear(),
                                                                          __monthGrid.firstDay.getMonth(),
                                                                          __monthGrid.firstDay.getDate() + index)
                                readonly property bool today: datePicker.__sameDay(cellDate, new Date())
                                readonly property bool selected: datePicker.__sameDay(cellDate, datePicker.currentDate)
                                readonly property bool highlighted: (__cellArea.containsMouse && !__cellArea.pressed)
                                                                    || selected
                                readonly property int row: Math.floor(index / 7)

                                width: __monthGrid.width / 7
                                height: __monthGrid.height / 6
                                clip: true
                                color: highlighted ? datePicker.style.itemBackgroundSelectedColor
                                     : row % 2 === 1 ? datePicker.style.itemBackgroundColor1
                                     : datePicker.style.itemBackgroundColor2

                                Rectangle {
                                    anchors.right: parent.right
                                    width: 1
                                    height: parent.height
                                    visible: __cell.index % 7 !== 6
                                    color: __calendar.popupStyle.borderColor
                                }

                                Text {
                                    anchors.centerIn: parent
                                    text: __cell.cellDate.getDate()
                                    font.family: Fonts.regular
                                    font.pixelSize: 12
                                    color: __cell.today ? CurrentStyle.object.basics.todayColor
                                         : __cellArea.containsMouse || __cell.selected ? datePicker.style.itemSelectedTextColor
                                         : datePicker.style.itemNormalTextColor
                                }

                                // Today's mark: the corner of a square turned on the cell's corner.
                                Rectangle {
                                    x: parent.width - width / 2
                                    y: parent.height - height / 2
                                    width: 12
                                    height: 12
                                    rotation: 45
                                    visible: __cell.today
                                    color: CurrentStyle.object.basics.todayColor
                                }

                                MouseArea {
                                    id: __cellArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    onClicked: {
                                        datePicker.currentDate = __cell.cellDate
                                        __calendar.close()
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

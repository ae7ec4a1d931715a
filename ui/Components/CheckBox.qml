import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.utility 1.0

Controls.CheckBox {
    id: checkBox

    property string tip: ""
    property CheckBoxStyle style: CurrentStyle.object.checkBox
    property color textNormalColor: style.textNormalColor
    property color textCheckedColor: style.textCheckedColor

    objectName: "checkBox"
    font.family: Fonts.regular
    font.pixelSize: 13
    spacing: 14
    leftPadding: 0
    hoverEnabled: true

    indicator: Rectangle {
        x: checkBox.leftPadding
        y: checkBox.topPadding + (checkBox.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 2
        color: checkBox.checked ? checkBox.style.indicatorBackgroundCheckedColor
                                : checkBox.style.indicatorBackgroundNormalColor
        border.width: checkBox.checked ? 0 : 2
        border.color: checkBox.style.indicatorBorderNormalColor

        SvgIcon {
            anchors.centerIn: parent
            visible: checkBox.checked
            iconSize: 12
            source: ZUVUtility.getImage("done.svg")
            color: checkBox.style.indicatorIconNormalColor
        }
    }

    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: checkBox.indicator.width + checkBox.spacing
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: checkBox.text
        font: checkBox.font
        opacity: checkBox.enabled ? 1 : 0.3
        color: checkBox.down || checkBox.checked ? checkBox.textCheckedColor : checkBox.textNormalColor
    }

    // Only shows the cursor: presses go on to the check box.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }

    ToolTip {
        visible: checkBox.hovered && checkBox.tip !== ""
        text: checkBox.tip
    }
}

import QtQuick
import QtQuick.Controls as Controls
import Styles

Controls.RadioButton {
    id: radioButton

    property RadioButtonStyle style: CurrentStyle.object.radioButton
    property string tip: ""

    font.family: Fonts.regular
    font.pixelSize: 14
    spacing: 14
    leftPadding: 0
    hoverEnabled: true

    indicator: Rectangle {
        x: radioButton.leftPadding
        y: radioButton.topPadding + (radioButton.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 8
        border.width: 2
        color: !radioButton.enabled ? radioButton.style.indicatorBackgroundDisabledColor
             : radioButton.checked ? radioButton.style.indicatorBackgroundCheckedColor
             : radioButton.style.indicatorBackgroundNormalColor
        border.color: !radioButton.enabled ? radioButton.style.indicatorBorderDisabledColor
                    : radioButton.checked ? radioButton.style.indicatorBorderCheckedColor
                    : radioButton.style.indicatorBorderNormalColor

        Rectangle {
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: 4
            visible: radioButton.checked
            color: radioButton.enabled ? radioButton.style.indicatorIconNormalColor
                                       : radioButton.style.indicatorIconDisabledColor
        }
    }

    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: radioButton.indicator.width + radioButton.spacing
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: radioButton.text
        font: radioButton.font
        opacity: radioButton.enabled ? 1 : 0.3
        color: !radioButton.enabled ? radioButton.style.textDisabledColor
             : radioButton.down || radioButton.checked ? radioButton.style.textCheckedColor
             : radioButton.style.textNormalColor
    }

    ToolTip {
        visible: radioButton.hovered && radioButton.tip !== ""
        text: radioButton.tip
    }
}

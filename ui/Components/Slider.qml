import QtQuick
import QtQuick.Controls as Controls
import Styles

Controls.Slider {
    id: slider

    readonly property SliderStyle __style: CurrentStyle.object.slider

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + (slider.availableHeight - height) / 2
        implicitWidth: 200
        implicitHeight: 6
        width: slider.availableWidth
        height: implicitHeight
        radius: 3
        color: slider.__style.backgroundColor

        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 3
            color: slider.__style.progressColor
        }
    }

    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + (slider.availableHeight - height) / 2
        implicitWidth: 20
        implicitHeight: 20
        radius: 10
        color: slider.__style.handleBackgroundColor
        border.width: 2
        border.color: slider.__style.handleBorderColor
    }
}

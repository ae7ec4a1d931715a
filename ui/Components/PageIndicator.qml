pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles

Controls.PageIndicator {
    id: pageIndicator

    property PageIndicatorStyle style: CurrentStyle.object.pageIndicator

    spacing: 6

    delegate: Rectangle {
        required property int index
        readonly property bool current: index === pageIndicator.currentIndex

        implicitWidth: current ? 16 : 6
        implicitHeight: 6
        radius: 3
        color: current ? pageIndicator.style.activeDotColor : pageIndicator.style.dotColor

        Behavior on implicitWidth { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    }
}

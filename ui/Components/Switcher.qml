import QtQuick
import Styles
import zuv.settings

Item {
    id: switcher

    property ButtonStyle style: CurrentStyle.object.switcher
    property bool checked: false
    property string tip: ""

    signal clicked()

    implicitWidth: 26
    implicitHeight: 14

    // Reached by Tab where a view sets activeFocusOnTab: Space turns it as a click does.
    Keys.onSpacePressed: __mouseArea.toggle()

    Rectangle {
        id: __track

        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 14
        radius: 7
        color: !switcher.enabled ? switcher.style.backgroundDisabledColor
             : switcher.checked ? switcher.style.backgroundCheckedColor
             : switcher.style.backgroundNormalColor

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            x: switcher.checked ? __track.width - 12 : 2
            width: 10
            height: 10
            radius: 5
            color: switcher.enabled ? switcher.style.indicatorIconNormalColor
                                    : switcher.style.indicatorIconDisabledColor

            Behavior on x {
                enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
                NumberAnimation { duration: 100; easing.type: Easing.InOutQuad }
            }
        }
    }

    MouseArea {
        id: __mouseArea

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // Listeners read the new state.
        function toggle() {
            switcher.checked = !switcher.checked
            switcher.clicked()
        }

        onClicked: toggle()
    }

    ToolTipLoader {
        shown: __mouseArea.containsMouse && switcher.tip !== ""
        text: switcher.tip
    }

    // The keyboard's place.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: switcher.activeFocus
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: CurrentStyle.object.app.accentColor
    }
}

import QtQuick
import zuv.objects 1.0
import zuv.contacts
import Components as Components

// One entry of a month day: its profile's icon (else its own) in its
// colour, fading in after the ones before it.
Item {
    id: monthIcon

    required property ZUVSchedule listItem
    required property int index
    readonly property ZUVSchedule schedule: listItem
    readonly property string __iconUrl: schedule?.profile?.icon?.cacheUrl || schedule?.icon?.cacheUrl || ""

    signal activated()

    objectName: "monthIcon"
    width: 20
    height: 20
    opacity: 0

    Component.onCompleted: fadeIn.start()

    SequentialAnimation {
        id: fadeIn
        PauseAnimation { duration: 100 + 50 * monthIcon.index }
        NumberAnimation {
            target: monthIcon
            property: "opacity"
            to: 1
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }

    Components.SvgIcon {
        anchors.centerIn: parent
        iconSize: 20
        source: monthIcon.__iconUrl
        color: (monthIcon.schedule?.color?.hex ?? "") !== "" ? monthIcon.schedule.color.hex : "#FF0000"
    }

    MouseArea {
        id: iconArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: monthIcon.activated()
    }

    PlainToolTip {
        visible: iconArea.containsMouse && text !== ""
        text: monthIcon.schedule?.displayName ?? ""
    }
}

import QtQuick
import QtQuick.Controls as Controls
import Styles

// The thin bar of every scrolling view: shown while the view moves, faded
// out a moment after it stops, absent when everything fits.
Controls.ScrollIndicator {
    id: scrollIndicator

    contentItem: Rectangle {
        implicitWidth: 2
        implicitHeight: 2
        color: CurrentStyle.object.scrollIndicator.backgroundColor
        visible: scrollIndicator.size < 1.0
        opacity: 0

        states: State {
            name: "active"
            when: scrollIndicator.active
            PropertyChanges { scrollIndicator.contentItem.opacity: 0.75 }
        }

        transitions: Transition {
            from: "active"
            SequentialAnimation {
                PauseAnimation { duration: 450 }
                NumberAnimation { property: "opacity"; to: 0; duration: 200 }
            }
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import Styles
import zuv.utility 1.0
import zuv.objects 1.0
import Components as Components
import zuv.settings
import zuv.calls

// A call's route as a timeline: one segment per step, left to right, in a
// row that scrolls sideways and keeps its right end in view. While
// animations are on, a light pulse runs along it a few rounds when it shows
// or the route grows, flashing the end pin; then the end pin stays lit as
// the mark, and nothing moves.
Item {
    id: callTravel

    // The steps (a zuv::list of zuv::callTravel).
    required property ZUVList steps
    readonly property int minimumSegmentWidth: 72
    // Room for the end pin on a narrow last segment.
    readonly property int endPinRoom: 72
    readonly property bool animationsEnabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
    readonly property int stepCount: steps ? steps.count : 0
    readonly property var segmentWidths: {
        const ratios = []
        for (let row = 0; row < stepCount; ++row) {
            const step = steps.qmlGetByIndex(row)
            ratios.push(step ? step.widthRatio : 0)
        }
        return layOut(ratios, width)
    }
    // Rounds of the pulse before it rests.
    property int pulseRounds: 3
    readonly property alias pulseRunning: pulseAnimation.playing

    onStepCountChanged: pulseAnimation.restart()

    // Each segment gets its share of the view, cut to the width left but not
    // below half the share, at least minimumSegmentWidth; a narrow last one
    // gets room for the end pin. A single step fills the view.
    function layOut(ratios, viewWidth) {
        if (ratios.length === 1)
            return [viewWidth]
        const widths = []
        let used = 0
        for (let i = 0; i < ratios.length; ++i) {
            const share = viewWidth * Math.max(0, ratios[i])
            let segmentWidth = Math.max(Math.min(share, viewWidth - used), share / 2, minimumSegmentWidth)
            if (i === ratios.length - 1 && segmentWidth <= 100)
                segmentWidth += endPinRoom
            widths.push(segmentWidth)
            used += segmentWidth
        }
        return widths
    }

    implicitHeight: 92
    clip: true

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: segmentsRow.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds

        onContentWidthChanged: contentX = Math.max(0, contentWidth - width)
        onWidthChanged: contentX = Math.max(0, contentWidth - width)

        Row {
            id: segmentsRow
            height: scroller.height

            Repeater {
                id: segmentRepeater
                model: callTravel.steps

                CallTravelSegment {
                    required property int index
                    required property ZUVCallTravelStep listItem
                    step: listItem
                    isLast: index === callTravel.stepCount - 1
                    width: callTravel.segmentWidths[index] ?? callTravel.minimumSegmentWidth
                    height: segmentsRow.height
                    endFlash: isLast && pulseAnimation.active
                              && (!pulseAnimation.playing || pulse.x + pulse.width >= x + width - pinSize)
                }
            }
        }

        Rectangle {
            id: pulse
            objectName: "pulse"
            y: 0
            width: 40
            height: 24
            visible: pulseAnimation.playing
            opacity: 0.6
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.5; color: "#FFFFFF" }
                GradientStop { position: 1.0; color: "transparent" }
            }
        }

        // Outside the pulse, whose visibility follows it.
        Components.SteppedAnimation {
            id: pulseAnimation
            active: callTravel.animationsEnabled && callTravel.stepCount > 0
            loops: false
            playsOnShow: true
            rounds: callTravel.pulseRounds
            duration: 4000

            // A hold at the end stands for the pause, which the controller cannot take.
            SequentialAnimation {
                NumberAnimation { target: pulse; property: "x"; from: -pulse.width; to: segmentsRow.width; duration: 1000 }
                NumberAnimation { target: pulse; property: "x"; from: segmentsRow.width; to: segmentsRow.width; duration: 3000 }
            }
        }
    }

    // Arrow areas: resting the pointer there scrolls the row that way.
    Repeater {
        model: [{ edge: "left", icon: "arrow_back.svg" }, { edge: "right", icon: "arrow_forward.svg" }]

        MouseArea {
            id: arrowArea
            required property var modelData
            readonly property bool towardsStart: modelData.edge === "left"
            objectName: "scroll_" + modelData.edge
            x: towardsStart ? 0 : callTravel.width - width
            width: 24
            height: 24
            hoverEnabled: true
            visible: towardsStart ? scroller.contentX > 0 : scroller.contentX < scroller.contentWidth - scroller.width

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: CurrentStyle.object.avatar.frameBackgroundColor
                opacity: 0.9
            }

            Components.SvgIcon {
                anchors.centerIn: parent
                iconSize: 16
                source: ZUVUtility.getImage(arrowArea.modelData.icon)
                color: CurrentStyle.object.callTravel.textColor
            }

            NumberAnimation {
                running: arrowArea.containsMouse && arrowArea.visible
                target: scroller
                property: "contentX"
                to: arrowArea.towardsStart ? 0 : scroller.contentWidth - scroller.width
                duration: Math.abs(scroller.contentX - to) * 4
            }
        }
    }
}

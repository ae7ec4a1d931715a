import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components

// One step of a call's route: a bar from its pin, the step's time and name
// under the pin, and on the last step the end pin with the time so far.
Item {
    id: segment

    required property ZUVCallTravelStep step
    property bool isLast: false
    // Lit while the timeline's pulse passes the end pin.
    property bool endFlash: false
    readonly property CallTravelStyle __style: CurrentStyle.object.callTravel
    readonly property int pinSize: 24
    readonly property int barHeight: 6
    readonly property string iconName: {
        switch (step ? step.type : "") {
        case "telvo_did":
            return step.callDirection === "OUT" ? "call_made.svg" : "call_received.svg"
        case "PbxAppIvr":
            return step.appValue !== "" ? "dialpad.svg" : "call_split.svg"
        case "PbxAppUser":
        case "connected":
            return "person.svg"
        case "app-queue.queue":
            return "group.svg"
        case "blindtransfer":
        case "attendedtransfer":
            return "call_forwarded.svg"
        case "return-blind-transfer":
            return "undo.svg"
        case "disconnected":
            return "call_end.svg"
        }
        return ""
    }
    readonly property string endLabel: !step ? ""
                                      : !step.isRunning ? qsTr("Ended")
                                      : step.callDirection === "OUT" ? qsTr("Now!") : qsTr("You!")

    implicitHeight: 92

    // The bar, with a square end where the route runs on into the next step.
    Item {
        id: bar
        x: segment.pinSize / 2
        y: (segment.pinSize - segment.barHeight) / 2
        width: segment.width - segment.pinSize / 2 - (segment.isLast ? segment.pinSize / 2 : 0)
        height: segment.barHeight

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: segment.__style.lineColor
        }
        Rectangle {
            width: parent.height
            height: parent.height
            visible: !(segment.step?.roundLeftEdge ?? true)
            color: segment.__style.lineColor
        }
        Rectangle {
            anchors.right: parent.right
            width: parent.height
            height: parent.height
            visible: !(segment.step?.roundRightEdge ?? true)
            color: segment.__style.lineColor
        }
    }

    Rectangle {
        id: pin
        objectName: "pin"
        width: segment.pinSize
        height: segment.pinSize
        radius: width / 2
        color: segment.__style.iconBackgroundColor

        Components.SvgIcon {
            anchors.centerIn: parent
            iconSize: 16
            source: segment.iconName !== "" ? ZUVUtility.getImage(segment.iconName) : ""
            color: segment.__style.iconColor
        }

        Rectangle {
            objectName: "warningBadge"
            readonly property int level: segment.step ? segment.step.warningLevel : WarningLevel.None
            x: parent.width - width / 2 - 2
            y: -3
            width: 12
            height: 12
            radius: 6
            visible: level === WarningLevel.Notice || level === WarningLevel.Warning
            color: level === WarningLevel.Warning ? CurrentStyle.object.basics.errorColor
                                                  : CurrentStyle.object.label.textWarningColor

            Components.SvgIcon {
                anchors.centerIn: parent
                iconSize: 10
                source: ZUVUtility.getImage("warning.svg")
                color: "#FFFFFF"
            }
        }

        Rectangle {
            objectName: "lockBadge"
            x: parent.width - width / 2 - 2
            y: parent.height - height + 3
            width: 12
            height: 12
            radius: 6
            visible: segment.step?.isHidden ?? false
            color: segment.__style.textColor

            Components.SvgIcon {
                anchors.centerIn: parent
                iconSize: 9
                source: ZUVUtility.getImage("lock.svg")
                color: CurrentStyle.object.avatar.frameBackgroundColor
            }
        }
    }

    Column {
        id: stepTexts
        y: segment.pinSize + 6
        width: segment.width - (segment.isLast ? 64 : 8)
        spacing: 2

        Components.Label {
            height: 14
            width: parent.width
            text: segment.step ? segment.step.displayTime : ""
            wrapMode: Text.NoWrap
            font.pixelSize: 11
            color: segment.__style.textColor
            opacity: 0.7
        }

        Components.Label {
            id: stepName
            objectName: "stepName"
            width: parent.width
            height: implicitHeight
            text: segment.step ? segment.step.displayName : ""
            maximumLineCount: 2
            // A number is not broken inside; what does not fit is elided.
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: segment.__style.textColor

            HoverHandler { id: nameHover }

            Components.ToolTip {
                visible: nameHover.hovered && stepName.truncated
                text: stepName.text
            }
        }
    }

    Item {
        id: endPin
        objectName: "endPin"
        visible: segment.isLast
        anchors.right: parent.right
        width: 60
        height: parent.height

        Rectangle {
            id: endHalo
            anchors.right: parent.right
            width: segment.pinSize
            height: segment.pinSize
            radius: width / 2
            color: "transparent"
            border.width: 3
            border.color: segment.endFlash ? segment.__style.haloColor : segment.__style.iconBackgroundColor

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                color: segment.__style.iconBackgroundColor
            }
        }

        Column {
            anchors.right: parent.right
            y: segment.pinSize + 6
            spacing: 2

            Components.Label {
                objectName: "endTime"
                anchors.right: parent.right
                height: 14
                text: segment.step ? segment.step.displayEndTime : ""
                wrapMode: Text.NoWrap
                font.pixelSize: 11
                color: segment.__style.textColor
                opacity: 0.7
            }

            Components.Label {
                objectName: "endLabel"
                anchors.right: parent.right
                height: 16
                text: segment.endLabel
                wrapMode: Text.NoWrap
                font.family: Fonts.medium
                font.pixelSize: 12
                color: segment.__style.textColor
            }
        }
    }
}

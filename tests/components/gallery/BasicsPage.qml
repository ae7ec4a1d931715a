import QtQuick
import zuv.utility 1.0
import Components
import Styles

Item {
    id: page

    width: 920
    implicitHeight: flow.implicitHeight + 40

    component Caption: Text {
        font.family: Fonts.regular
        font.pixelSize: 11
        color: "#808080"
    }

    Flow {
        id: flow

        x: 20
        y: 20
        width: page.width - 40
        spacing: 30

        Column {
            spacing: 6
            Caption { text: "CircleIcon" }
            Row {
                spacing: 8
                CircleIcon { source: ZUVUtility.getImage("call.svg") }
                CircleIcon { source: ZUVUtility.getImage("close.svg"); color: "#E25957" }
            }
        }

        Column {
            spacing: 6
            Caption { text: "LabeledIcon" }
            LabeledIcon { iconSource: ZUVUtility.getImage("call.svg"); text: "0:42"; tip: "Duration" }
            LabeledIcon { iconSource: ZUVUtility.getImage("call.svg"); text: "Reception desk"; enabled: false }
        }

        Column {
            spacing: 6
            Caption { text: "CounterDot" }
            Row {
                spacing: 8
                topPadding: 8
                CounterDot { count: 3 }
                CounterDot { count: 150; size: 22 }
            }
        }

        Column {
            spacing: 6
            Caption { text: "RectShadow / RoundShadow" }
            Item {
                width: 160
                height: 60

                RectShadow { target: card }
                Rectangle { id: card; width: 80; height: 40; x: 4; y: 4; color: "#FFFFFF" }
                RoundShadow { target: pill }
                Rectangle { id: pill; width: 48; height: 48; x: 100; y: 4; radius: 24; color: "#FFFFFF" }
            }
        }

        Column {
            spacing: 6
            Caption { text: "DimRect" }
            Rectangle {
                width: 150
                height: 50
                color: "#FFFFFF"
                Text { anchors.centerIn: parent; text: "Under the dim"; font.family: Fonts.regular }
                DimRect { anchors.fill: parent }
            }
        }

        Column {
            spacing: 6
            Caption { text: "LoadingIndicator / ThinkingIndicator" }
            Row {
                spacing: 16
                LoadingIndicator {}
                LoadingIndicator { color: "#EA5B0C"; running: false }
                ThinkingIndicator { anchors.verticalCenter: parent.verticalCenter }
            }
        }

        Column {
            spacing: 6
            Caption { text: "RotatingPlaceholder" }
            RotatingPlaceholder {
                width: 180
                texts: ["Search by name or number", "Try a partial number, like 0170"]
            }
        }

        Column {
            spacing: 6
            Caption { text: "TranscriptionLoader" }
            TranscriptionLoader {}
        }

        Column {
            spacing: 6
            Caption { text: "TileStat / TileDoubleStat" }
            Row {
                spacing: 8
                TileStat { valueText: "12"; subValueText: "/20"; legendText: "Waiting"; progress: 0.6 }
                TileStat { valueText: "0"; legendText: "Agents" }
                TileDoubleStat { avgValue: "0:42"; maxValue: "3:10" }
            }
        }

        Column {
            spacing: 6
            Caption { text: "Task (new / handled)" }
            Task {
                width: 400
                name: "Voicemail"
                subname: "+49 30 1234567, 0:42"
                status: "new"
            }
            Task {
                width: 400
                height: 150
                name: "Missed call"
                subname: "Reception"
                text: "Called back, all sorted"
                status: "handled"
            }
        }
    }
}

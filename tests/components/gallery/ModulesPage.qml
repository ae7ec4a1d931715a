import QtQuick
import QtQuick.Controls as QQC
import zuv.utility 1.0
import Styles
import Components

// The module frame, its headers, sections, groups, splitter and media bars.
Item {
    id: page

    width: 920
    implicitHeight: flow.implicitHeight + 40

    component Sample: Text {
        font.family: Fonts.regular
        font.pixelSize: 13
        color: CurrentStyle.object.module.defaultTextColor
    }

    component Caption: Text {
        font.family: Fonts.regular
        font.pixelSize: 11
        color: "#888888"
    }

    Flow {
        id: flow
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 20

        Column {
            spacing: 6
            Caption { text: "Module with ModuleHeaderBar" }
            Module {
                width: 430
                height: 220
                header: ModuleHeaderBar {
                    width: parent.width
                    title: "Contacts"
                    ToolButton { width: 50; height: 50; iconSource: ZUVUtility.getImage("search.svg"); iconSize: 18 }
                    ToolButton { width: 50; height: 50; iconSource: ZUVUtility.getImage("more_vert.svg"); iconSize: 18 }
                }
                content: Column {
                    width: parent.width
                    ListSection1 { width: parent.width; text: "Favourites" }
                    ListSection1 { width: parent.width; text: "Collapsed"; expanded: false }
                    ListSection2 { width: parent.width; text: "Queues" }
                    ListSection3 { width: parent.width; text: "Agents"; expanded: false }
                }
            }
        }

        Column {
            spacing: 6
            Caption { text: "Module with ModuleHeader" }
            Module {
                width: 430
                height: 220
                header: ModuleHeader {
                    width: parent.width
                    text: "Preferences"
                    closeButtonVisible: true
                }
                content: GroupBox {
                    width: parent.width
                    title: "Audio devices"
                    Sample { text: "Headset: USB Audio" }
                }
            }
        }

        Column {
            spacing: 6
            Caption { text: "GroupBox2" }
            GroupBox2 {
                width: 430
                title: "Call forwarding"
                iconSource: ZUVUtility.getImage("call.svg")
                Sample { text: "Forward unanswered calls after 20 s" }
            }
            Caption { text: "GroupBox2, disabled" }
            GroupBox2 {
                width: 430
                enabled: false
                title: "Voicemail"
                Sample { text: "Not available" }
            }
        }

        Column {
            spacing: 6
            Caption { text: "Splitter (vertical, snapping to 40)" }
            Splitter {
                width: 430
                height: 200
                snapTo: 40
                handleBackgroundColor: "#F2F2F2"
                Rectangle { QQC.SplitView.preferredHeight: 85; color: CurrentStyle.object.module.backgroundColor1 }
                Rectangle { QQC.SplitView.fillHeight: true; color: CurrentStyle.object.module.backgroundColor2 }
            }
        }

        Column {
            spacing: 6
            Caption { text: "Player" }
            Player { width: 430 }
            Caption { text: "Recorder" }
            Recorder { width: 430 }
            Caption { text: "Recorder, player only, no file" }
            Recorder { width: 430; playerOnly: true; fileName: "" }
        }
    }
}

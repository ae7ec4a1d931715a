import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.utility 1.0
import Components

// Drop-downs, lists and their companions, for screenshots.
Item {
    id: page

    readonly property var rows: [
        { id: "office", text: "Office", icon: "phone.svg" },
        { id: "mobile", text: "Mobile", subText: "+44 20 7946 0018", icon: "smartphone.svg" },
        { id: "away", text: "Away", enabled: false }
    ]

    width: 920
    implicitHeight: flow.implicitHeight + 40

    component Caption: Text {
        font.family: Fonts.regular
        font.pixelSize: 11
        color: CurrentStyle.object.label.textNormalColor
    }

    Flow {
        id: flow
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 24

        Column {
            spacing: 6
            Caption { text: "Dropdown" }
            Dropdown { width: 180; popupModel: page.rows }
        }

        Column {
            spacing: 6
            Caption { text: "Dropdown, framed, placeholder" }
            Dropdown { width: 180; frameVisible: true; currentIndex: -1; placeholderText: "Choose a line"; popupModel: page.rows }
        }

        Column {
            spacing: 6
            Caption { text: "Dropdown, disabled" }
            Dropdown { width: 180; enabled: false; disabledText: "No lines"; popupModel: page.rows }
        }

        Column {
            spacing: 6
            Caption { text: "RoundDropdown" }
            RoundDropdown { iconSource: ZUVUtility.getImage("phone.svg"); iconSize: 18; popupModel: page.rows }
        }

        Column {
            spacing: 6
            Caption { text: "ToolDropdown" }
            ToolDropdown { iconSource: ZUVUtility.getImage("phone.svg"); iconSize: 18; popupModel: page.rows }
        }

        Column {
            spacing: 6
            Caption { text: "PageIndicator" }
            PageIndicator { count: 4; currentIndex: 1 }
        }

        Column {
            spacing: 6
            Caption { text: "AnimatedListView, ScrollIndicator" }
            AnimatedListView {
                width: 200
                height: 120
                model: 20
                Controls.ScrollIndicator.vertical: ScrollIndicator { active: true }
                delegate: Caption { required property int index; height: 24; text: "Row " + (index + 1) }
            }
        }

        Column {
            spacing: 6
            Caption { text: "MoveTopButton (list scrolled far)" }
            ExtListView {
                width: 200
                height: 120
                model: 60
                header: MoveTopButton {}
                headerPositioning: ListView.OverlayHeader
                delegate: Caption { required property int index; height: 24; text: "Row " + (index + 1) }
                Component.onCompleted: contentY = originY + 700
            }
        }

        Column {
            spacing: 6
            Caption { text: "DragDelegate" }
            Item {
                width: 160
                height: 36

                DragDelegate {
                    anchors.fill: parent
                    globalRoot: page
                    target: dragCard

                    Rectangle {
                        id: dragCard
                        width: 160
                        height: 36
                        radius: 6
                        color: CurrentStyle.object.listDelegate.backgroundPressedColor
                        border.color: CurrentStyle.object.lineStyle.normalColor

                        Caption { anchors.centerIn: parent; text: "Drag me" }
                    }
                }
            }
        }
    }
}

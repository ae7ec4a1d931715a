import QtQuick
import zuv.utility 1.0
import Components
import Styles

Item {
    id: page

    width: 920
    implicitHeight: grid.implicitHeight + 40

    component Caption: Text {
        font.family: Fonts.regular
        font.pixelSize: 11
        color: "#808080"
    }

    Grid {
        id: grid

        x: 20
        y: 20
        columns: 3
        columnSpacing: 40
        rowSpacing: 24

        Column {
            spacing: 6
            Caption { text: "RectButton" }
            RectButton { text: "Call" }
            RectButton { text: "Transfer"; iconSource: ZUVUtility.getImage("call.svg"); frameVisible: true }
            RectButton { text: "Disabled"; enabled: false }
            RectButton { width: 160; wrapText: true; text: "Forward every call to voicemail" }
        }

        Column {
            spacing: 6
            Caption { text: "RoundButton / ToolButton" }
            Row {
                spacing: 8
                RoundButton { iconSource: ZUVUtility.getImage("call.svg") }
                RoundButton { iconSource: ZUVUtility.getImage("mic_off.svg"); enabled: false }
            }
            Row {
                spacing: 8
                ToolButton { iconSource: ZUVUtility.getImage("pause.svg"); text: "Hold" }
                ToolButton { iconSource: ZUVUtility.getImage("close.svg"); checked: true; frameVisible: true }
                ToolButton { iconSource: ZUVUtility.getImage("close.svg"); frameVisible: true; topRightRadius: 0; bottomRightRadius: 0 }
                ToolButton { iconSource: ZUVUtility.getImage("close.svg"); enabled: false }
            }
        }

        Column {
            spacing: 6
            Caption { text: "CheckBox / RadioButton / Switcher / Slider" }
            CheckBox { text: "Do not disturb"; checked: true }
            CheckBox { text: "Auto answer" }
            CheckBox { text: "Disabled"; enabled: false }
            RadioButton { text: "Ring all"; checked: true }
            RadioButton { text: "Ring in turn" }
            RadioButton { text: "Disabled"; checked: true; enabled: false; autoExclusive: false }
            Row {
                spacing: 12
                Switcher { checked: true }
                Switcher { }
                Switcher { enabled: false }
                Switcher { enabled: false; checked: true }
            }
            Slider { value: 0.4 }
        }

        Column {
            spacing: 6
            Caption { text: "TabBar" }
            TabBar {
                width: 260
                height: 42
                TabButton { text: "Chats"; unreadDot.count: 4 }
                TabButton { text: "Calls"; unreadDot.count: 12 }
                TabButton { text: "Queues" }
            }
            TabBar {
                width: 156
                height: 52
                currentIndex: 1
                TabToolButton { iconSource: ZUVUtility.getImage("chat.svg") }
                TabToolButton { iconSource: ZUVUtility.getImage("call.svg") }
                TabToolButton { iconSource: ZUVUtility.getImage("contacts.svg") }
            }
        }
    }
}

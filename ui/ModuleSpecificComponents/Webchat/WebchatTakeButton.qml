import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import "Utility.js" as Utility
import zuv.contactcentre

// The chat strip's last place: the next waiting chat, to take. Made outside
// the strip's document, since Qt 6.4 makes a list's footer in a context of
// its own, which a component bound to its document refuses.
Component {
    Item {
        id: takeArea

        readonly property ZUVWebchatSession nextWaiting: ZUVContactCentre.nextWaitingWebchatSession as ZUVWebchatSession
        readonly property bool shown: !!nextWaiting
        readonly property ListView __list: ListView.view as ListView
        // The rest of the strip after the tabs, never under 215 px.
        readonly property real restWidth: __list.width - (x - __list.originX)
        readonly property WebchatTabDelegateStyle __style: CurrentStyle.object.webchatTabDelegate

        signal takeClicked()

        width: shown ? Math.max(215, restWidth - (__list.count > 0 ? __list.spacing : 0)) : 0
        height: __list.height
        visible: shown

        Rectangle {
            objectName: "takeButton"
            anchors.fill: parent
            anchors.leftMargin: takeArea.__list.count > 0 ? takeArea.__list.spacing : 0
            radius: takeArea.__style.radius
            color: takeMouse.pressed ? takeArea.__style.backgroundPressedColor
                                     : takeArea.__style.backgroundNormalColor
            border.color: takeArea.__style.borderColor
            border.width: 1

            MouseArea {
                id: takeMouse
                objectName: "takeArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: takeArea.takeClicked()
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 10
                spacing: 8

                Rectangle {
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                    radius: 6
                    color: CurrentStyle.object.basics.answerColor

                    Components.SvgIcon {
                        anchors.centerIn: parent
                        source: ZUVUtility.getImage("chat.svg")
                        iconSize: 18
                        color: "#FFFFFF"
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Text {
                        objectName: "takeName"
                        Layout.fillWidth: true
                        text: Utility.getWebchatSessionName(takeArea.nextWaiting)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Fonts.medium
                        font.pixelSize: 13
                        color: CurrentStyle.object.module.defaultTextColor
                    }

                    Text {
                        objectName: "takeChannel"
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: takeArea.nextWaiting?.channelName ?? ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Fonts.regular
                        font.pixelSize: 11
                        color: CurrentStyle.object.module.headerTextColor
                    }
                }
            }
        }
    }
}

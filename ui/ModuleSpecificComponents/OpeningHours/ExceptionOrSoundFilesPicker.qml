pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.routing
import Components as Components
import zuv.settings

// Picks where an exception sends the calls: one of the routing's allowed
// destinations, or (in sound-file mode) one of the company's sound files.
// The picked row is a row of the model shown.
Item {
    id: picker

    property bool soundFileMode: false
    // The time-based routing whose destinations are offered.
    property ZUVTimeBasedRouting routing: null
    property alias currentIndex: rows.currentIndex
    readonly property bool picked: rows.currentIndex >= 0
    readonly property alias rows: rows
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    implicitHeight: 32 + 52 * Math.min(rows.count, 5)

    Text {
        id: headerText
        objectName: "pickerHeader"
        x: picker.picked ? 14 : (picker.width - width) / 2
        width: Math.min(implicitWidth, picker.width)
        height: 32
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.family: Fonts.medium
        font.pixelSize: 14
        color: picker.__style.textNormalColor
        text: picker.soundFileMode ? qsTr("Select soundfile") : qsTr("Select destination")

        Behavior on x {
            enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
            NumberAnimation { duration: 350 }
        }
    }

    ListView {
        id: rows
        objectName: "pickerRows"
        anchors.top: headerText.bottom
        width: picker.width
        height: 52 * Math.min(count, 5)
        clip: true
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        model: picker.soundFileMode ? ZUVRouting.soundFilesManager.visibleSoundFiles
                                    : (picker.routing?.visibleExceptions ?? null)
        // A row of one list means nothing in the other.
        onModelChanged: currentIndex = -1

        delegate: Item {
            id: pickerRow

            required property int index
            required property var listItem
            readonly property bool current: ListView.isCurrentItem

            objectName: "pickerRow" + index
            width: ListView.view.width
            height: 52

            Rectangle {
                anchors.fill: parent
                radius: picker.__style.radius
                color: pickerRow.current || tapArea.pressed ? picker.__style.backgroundPressedColor
                     : tapArea.containsMouse ? picker.__style.backgroundHoveredColor : "transparent"
            }

            MouseArea {
                id: tapArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: rows.currentIndex = pickerRow.index
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 2

                Item { Layout.fillHeight: true }

                Text {
                    objectName: "rowName"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.regular
                    font.pixelSize: 14
                    color: picker.__style.textNormalColor
                    text: picker.soundFileMode ? pickerRow.listItem.name : pickerRow.listItem.displayName
                }

                Text {
                    objectName: "rowLabel"
                    Layout.fillWidth: true
                    visible: !picker.soundFileMode
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.regular
                    font.pixelSize: 11
                    color: picker.__style.subTextNormalColor
                    text: picker.soundFileMode ? "" : pickerRow.listItem.destinationLabel
                }

                Item { Layout.fillHeight: true }
            }
        }
    }
}

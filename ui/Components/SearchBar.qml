import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0

Rectangle {
    id: searchBar

    property SearchBarStyle style: CurrentStyle.object.searchBar
    property alias text: __field.text
    property bool removeAllVisible: true

    signal removeAllClicked()

    implicitWidth: 300
    implicitHeight: 44
    radius: style.radius
    color: style.backgroundColor
    border.width: 1
    border.color: style.borderColor

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "__searchButton"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            style: searchBar.style.button2
            iconSource: ZUVUtility.getImage(searchBar.text === "" ? "search.svg" : "close.svg")
            onClicked: {
                __field.clear()
                __field.forceActiveFocus()
            }
        }

        LineEdit {
            id: __field
            objectName: "__field"
            Layout.fillWidth: true
            Layout.fillHeight: true
            bottomLineVisible: false
            placeholderText: qsTr("Search")
            color: searchBar.style.textColor
            placeholderTextColor: searchBar.style.placeholderTextColor
        }

        Text {
            objectName: "__removeAllText"
            visible: searchBar.removeAllVisible
            text: qsTr("Delete all")
            font.family: Fonts.regular
            font.pixelSize: 13
            color: searchBar.style.iconColor

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: searchBar.removeAllClicked()
            }
        }

        ToolButton {
            objectName: "__removeAllButton"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            visible: searchBar.removeAllVisible
            style: searchBar.style.button2
            iconSource: ZUVUtility.getImage("delete.svg")
            onClicked: searchBar.removeAllClicked()
        }
    }
}

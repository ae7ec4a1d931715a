import QtQuick
import Styles
import zuv.objects 1.0

// The module filter of the log viewer: one check box per module name of the
// log; unticking one hides that module's records.
ListView {
    id: modulesList

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    headerPositioning: ListView.OverlayHeader
    model: ZUVLog.modulesNames

    // Qt 6.4's list makes its header in a context of its own, which a bound
    // document refuses: the header and the rows reach the list through the
    // attached view instead.
    header: Rectangle {
        z: 2
        width: ListView.view.width
        height: 20
        color: "#111111"

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Filter Module")
            font.family: Fonts.medium
            font.pixelSize: 12
            color: "#FFFFFF"
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            LoggerTextButton {
                objectName: "showAllModulesButton"
                text: qsTr("show all")
                onClicked: ZUVLog.showAllModules(true)
            }

            LoggerTextButton {
                objectName: "hideAllModulesButton"
                text: qsTr("hide all")
                onClicked: ZUVLog.showAllModules(false)
            }
        }
    }

    delegate: Rectangle {
        id: moduleRow

        required property int index
        required property ZUVLogModuleName listItem

        width: ListView.view.width
        height: 20
        color: "#222222"

        Rectangle {
            anchors.fill: parent
            color: "#FFFFFF"
            opacity: moduleRow.index % 2 === 1 ? 0.1 : 0
        }

        LoggerCheckBox {
            objectName: "moduleCheckBox"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: moduleRow.listItem.displayText
            checked: moduleRow.listItem.checked
            // The item is the state: the box follows it again after a click,
            // also when "show all" or "hide all" changes it.
            onClicked: {
                moduleRow.listItem.checked = checked
                checked = Qt.binding(() => moduleRow.listItem.checked)
            }
        }
    }
}

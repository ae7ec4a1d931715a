import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.settings

// What a voicemail row and a recording row share: the round icon, the text
// lines over the time and length of the message, the row's buttons and,
// at the right, the "More options" menu. A removal asks first.
Rectangle {
    id: mediaRow

    // The zuv::voicemail or zuv::recording shown.
    required property var listItem
    property string iconName: ""
    // The lines above the time and length.
    default property alias lines: linesColumn.data
    // Shown left of the menu, right to left in reverse order of declaration.
    property alias buttons: buttonRow.data
    // Without details the row shows its lines alone: no time, no buttons.
    property bool detailsVisible: true
    // The menu's entries: {"id", "text", "icon"}.
    property var menuEntries: []
    property string removeQuestion: ""
    readonly property ButtonStyle buttonStyle: (ZUVSettings.selectedUserShared.fullscreenMode ?? false)
                                            ? CurrentStyle.object.fullscreenButtonStyle : CurrentStyle.object.toolButton5
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal menuChosen(string itemId)
    signal removeConfirmed()

    function askRemove() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"), removeQuestion, true, true, removeAnswer)
    }

    radius: __style.radius
    color: rowArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor

    Connections {
        id: removeAnswer
        target: null
        enabled: false

        function onOkClicked() {
            mediaRow.removeConfirmed()
        }
    }

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 8
        spacing: 10

        Components.CircleIcon {
            objectName: "rowIcon"
            Layout.alignment: Qt.AlignVCenter
            source: ZUVUtility.getImage(mediaRow.iconName)
            // The ring's own colour is too faint for the glyph.
            color: mediaRow.__style.iconNormalColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 1

            Column {
                id: linesColumn
                Layout.fillWidth: true
                spacing: 1
            }

            Row {
                visible: mediaRow.detailsVisible
                spacing: 12

                Components.LabeledIcon {
                    objectName: "addedTime"
                    iconSource: ZUVUtility.getImage("call.svg")
                    text: Qt.formatTime(mediaRow.listItem?.added ?? new Date(NaN), "hh:mm")
                }

                Components.LabeledIcon {
                    objectName: "duration"
                    iconSource: ZUVUtility.getImage("timer.svg")
                    text: ZUVUtility.formatSecs(Math.max(0, mediaRow.listItem?.duration ?? 0))
                }
            }
        }

        Row {
            id: buttonRow
            objectName: "buttonRow"
            Layout.alignment: Qt.AlignVCenter
            visible: mediaRow.detailsVisible
            layoutDirection: Qt.RightToLeft
            spacing: 2
        }

        Components.ToolDropdown {
            objectName: "moreOptions"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 30
            Layout.preferredHeight: 30
            visible: mediaRow.detailsVisible
            style: mediaRow.buttonStyle
            iconSource: ZUVUtility.getImage("more_vert.svg")
            iconSize: 18
            tip: qsTr("More options")
            dropButtonVisible: false
            defaultButtonExpandsPopup: true
            popupModel: mediaRow.menuEntries
            onClicked: itemId => mediaRow.menuChosen(itemId)
        }
    }
}

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.routing

// One call-flow switch: its on/off control, its name, the sound that plays
// now (or that its destination is no sound) and the way to its details.
Rectangle {
    id: cfcDelegate

    required property ZUVCfc listItem
    // A state the platform sent unreadable (-1) shows as on.
    readonly property bool shownOn: (listItem?.state ?? 0) !== 0
    readonly property ZUVCfcSound currentSound: !listItem ? null
        : shownOn ? listItem.selectedSoundActive : listItem.selectedSoundInactive
    readonly property alias switcher: switcher
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal editClicked()

    implicitHeight: 48
    radius: __style.radius
    color: __style.backgroundNormalColor

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 6
        spacing: 12

        Components.Switcher {
            id: switcher
            objectName: "switcher"
            checked: cfcDelegate.shownOn
            enabled: cfcDelegate.shownOn ? (cfcDelegate.listItem?.permissionClose ?? false)
                                         : (cfcDelegate.listItem?.permissionOpen ?? false)
            // The click broke the binding; the platform's answer comes back through the state.
            onClicked: {
                cfcDelegate.listItem.state = switcher.checked ? 1 : 0
                cfcDelegate.listItem.patchState()
                switcher.checked = Qt.binding(() => cfcDelegate.shownOn)
            }
        }

        Text {
            objectName: "name"
            Layout.fillWidth: true
            text: cfcDelegate.listItem?.name ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.regular
            font.pixelSize: 14
            color: cfcDelegate.__style.textNormalColor
        }

        Components.SvgIcon {
            objectName: "soundIcon"
            iconSize: 18
            source: ZUVUtility.getImage("music_note.svg")
            color: cfcDelegate.currentSound ? "#606060" : "#E25957"
        }

        Text {
            objectName: "soundName"
            Layout.preferredWidth: 240
            text: cfcDelegate.currentSound ? cfcDelegate.currentSound.name : qsTr("Not a sound file")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.regular
            font.pixelSize: 13
            color: cfcDelegate.__style.subTextNormalColor
        }

        Components.ToolButton {
            objectName: "editButton"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            style: CurrentStyle.object.toolButton2
            iconSource: ZUVUtility.getImage("edit.svg")
            iconSize: 18
            tip: qsTr("Edit")
            onClicked: cfcDelegate.editClicked()
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Dialogs
import Qt.labs.platform as Platform
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import zuv.contacts

// The selected entry's big picture and, for the own user, the pictures to
// choose from: a click picks one, a cross removes one, the last cell uploads
// a new one from a file.
Column {
    id: selector

    readonly property ZUVContact entry: ZUVDirectory.selectedContact as ZUVContact
    readonly property bool readOnly: !entry || entry !== ZUVDirectory.ownUser
    readonly property rect selectedAvatarRect: Qt.rect(bigAvatar.x, bigAvatar.y, bigAvatar.width, bigAvatar.height)
    readonly property int cellSize: 70
    readonly property alias fileDialog: fileDialog

    signal avatarClicked(QtObject avatar)
    signal uploadFile(string fileName)
    signal removeClicked(string avatarId)

    function openFileDialog() {
        fileDialog.open()
    }

    spacing: 16

    Avatar {
        id: bigAvatar

        objectName: "bigAvatar"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 220
        height: 220
        initials: selector.entry ? ZUVAvatarTone.initials(selector.entry.name + " " + selector.entry.surname) : "?"
        source: selector.entry?.selectedAvatar?.cacheUrl ?? ""

        AvatarBadges {
            anchors.fill: parent
            entry: selector.entry
        }

        Components.RoundButton {
            objectName: "removeSelectedAvatar"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: !selector.readOnly && (selector.entry?.avatarId ?? "") !== ""
            size: 34
            iconSource: ZUVUtility.getImage("delete.svg")
            tip: qsTr("Remove avatar")
            onClicked: selector.removeClicked(selector.entry.avatarId)
        }
    }

    Controls.ScrollView {
        visible: !selector.readOnly
        width: 3 * selector.cellSize + 2 * grid.spacing
        height: Math.min(Math.ceil(grid.cells / 3), 4) * (selector.cellSize + grid.spacing)
        anchors.horizontalCenter: parent.horizontalCenter
        clip: true

        Grid {
            id: grid

            readonly property int cells: repeater.count + 1

            columns: 3
            spacing: 10

            Repeater {
                id: repeater

                model: selector.readOnly ? null : selector.entry?.avatars ?? null

                AvatarsSelectorCell {
                    required property ZUVAvatar listItem

                    width: selector.cellSize
                    height: selector.cellSize
                    picture: listItem
                    baseId: selector.entry?.baseId ?? ""
                    onChosen: selector.avatarClicked(listItem)
                    onRemoveRequested: selector.removeClicked(listItem.id)
                }
            }

            Components.ToolButton {

                style: CurrentStyle.object.toolButton2
                id: addButton

                objectName: "addAvatar"
                width: selector.cellSize
                height: selector.cellSize
                radius: width / 2
                frameVisible: true
                iconSource: ZUVUtility.getImage("add.svg")
                iconSize: 28
                tip: qsTr("Upload avatar")
                onClicked: selector.openFileDialog()
            }
        }
    }

    FileDialog {
        id: fileDialog

        objectName: "avatarFileDialog"
        title: qsTr("Choose image file")
        currentFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.DocumentsLocation)
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("image files (*.jpg *.png *.gif)")]
        onAccepted: selector.uploadFile(String(selectedFile))
    }
}

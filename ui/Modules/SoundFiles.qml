pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.components 1.0
import zuv.routing
import Components as Components
import "../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.backend

// The company's sound files, each to be heard, searched by name when there
// are many, and the way to create a new one.
Components.Module {
    id: soundFilesView

    // The sound-files manager and the permission bits (a case may hand in its own).
    property var manager: ZUVRouting.soundFilesManager
    property int soundFilesPermission: ZUVPermissions.soundFilesPermission
    // Why the last play failed; empty while none did.
    property string errorText: ""
    readonly property alias fileList: fileList
    readonly property alias searchBar: searchBar
    readonly property alias player: player
    readonly property var __diagnostics: Diagnostics

    signal close(string previousModuleName, var initData)

    function play(soundFile) {
        errorText = ""
        playListener.target = soundFile
        soundFile.download()
    }

    objectName: "soundFiles"
    title: qsTr("Sound files")

    Component.onCompleted: {
        searchBar.text = ""
        if (manager)
            manager.searchText = ""
    }

    Connections {
        id: playListener
        target: null
        ignoreUnknownSignals: true

        function onDownloadFinished(fileName) {
            playListener.target = null
            player.visible = true
            player.play(fileName)
        }

        function onDownloadFailed(reason) {
            playListener.target = null
            soundFilesView.errorText = qsTr("The sound file could not be played: %1").arg(reason)
        }
    }

    header: Components.ModuleHeaderBar {
        title: soundFilesView.title
        onBackClicked: soundFilesView.close("", {})

        Components.ToolButton {
            objectName: "createButton"
            width: 50
            height: 50
            visible: ZUVPermissions.canCreate(soundFilesView.soundFilesPermission)
            style: CurrentStyle.object.module.headerButtonStyle
            iconSource: ZUVUtility.getImage("add.svg")
            iconSize: 18
            tip: qsTr("Create")
            onClicked: {
                soundFilesView.__diagnostics.sendDiagnosticsText("companyView_soundFiles_createSoundFile")
                ZUVShell.navigateTo("soundFilesCreator", { parentModuleObjectName: "soundFiles", parentState: null })
            }
        }
    }

    content: ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Components.AnimatedListView {
            id: fileList
            objectName: "fileList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: soundFilesView.manager?.visibleSoundFiles ?? null

            delegate: Rectangle {
                id: fileRow

                required property ZUVSoundFile listItem

                width: ListView.view.width
                height: 48
                radius: CurrentStyle.object.listDelegate.radius
                color: CurrentStyle.object.listDelegate.backgroundNormalColor

                Text {
                    objectName: "name"
                    anchors.left: parent.left
                    anchors.right: playButton.left
                    anchors.margins: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: fileRow.listItem?.name ?? ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.regular
                    font.pixelSize: 14
                    color: CurrentStyle.object.listDelegate.textNormalColor
                }

                Components.RoundButton {
                    id: playButton
                    objectName: "playButton"
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    size: 34
                    iconSize: 18
                    dropShadow: false
                    iconSource: ZUVUtility.getImage("volume_up.svg")
                    tip: qsTr("Play")
                    onClicked: soundFilesView.play(fileRow.listItem)
                }
            }
        }

        Components.Label {
            objectName: "errorText"
            Layout.fillWidth: true
            visible: text !== ""
            error: true
            wrapMode: Text.Wrap
            text: soundFilesView.errorText
        }

        Components.SearchBar {
            id: searchBar
            objectName: "searchBar"
            Layout.fillWidth: true
            visible: !player.visible && ZUVRouting.soundFiles.count > 10
            removeAllVisible: false
            onTextChanged: {
                if (soundFilesView.manager)
                    soundFilesView.manager.searchText = text
            }
        }

        Components.Player {
            id: player
            objectName: "player"
            Layout.fillWidth: true
            visible: false
            onClose: visible = false
            onStateChanged: {
                if (state === ZUVPlayer.Stopped)
                    visible = false
            }
        }
    }
}

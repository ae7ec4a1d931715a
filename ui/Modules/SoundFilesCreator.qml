import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.routing
import Components as Components
import ModuleSpecificComponents.SoundFiles as SoundFiles
import "../Diagnostics.js" as Diagnostics

// Makes a company sound file, recorded or rendered from a text, and hands
// it back to the module that opened the creator as the first sound file.
Components.Module {
    id: creator

    // From the navigation's start data: who opened the creator and its state to return.
    property string parentModuleObjectName: ""
    property var parentState: null
    // The sound-files manager (a case may hand in its own).
    property var manager: ZUVRouting.soundFilesManager
    // 0 the chooser, 1 recording, 2 text-to-speech.
    property int page: 0
    readonly property alias recording: recording
    readonly property alias textToSpeech: textToSpeech
    readonly property var __diagnostics: Diagnostics

    signal close(string previousModuleName, var initData)

    function choose(itemId) {
        if (itemId === "recording") {
            __diagnostics.sendDiagnosticsText("companyView_soundFiles_createSoundFile_createRecording")
            page = 1
        } else {
            __diagnostics.sendDiagnosticsText("companyView_soundFiles_createSoundFile_createTTS")
            page = 2
        }
    }

    // The new file is row 0 of the hub's sound files.
    function closeWithNewFile() {
        const state = parentState ? Object.assign({}, parentState, { initSoundFileIndex: 0 }) : null
        close(parentModuleObjectName, state)
    }

    function save() {
        if (page === 1)
            recording.save()
        else if (page === 2)
            textToSpeech.save()
    }

    objectName: "soundFilesCreator"
    title: page === 1 ? qsTr("Recording") : page === 2 ? qsTr("Text-to-Speech") : qsTr("Create soundfile")

    Connections {
        target: creator.manager
        ignoreUnknownSignals: true

        function onRecordingUploadingFinished() {
            if (creator.page === 1)
                creator.closeWithNewFile()
        }

        function onTtsSoundSaveFinished() {
            if (creator.page === 2)
                creator.closeWithNewFile()
        }
    }

    header: Components.ModuleHeaderBar {
        title: creator.title
        onBackClicked: {
            if (creator.page === 0)
                creator.close(creator.parentModuleObjectName, creator.parentState)
            else
                creator.page = 0
        }

        Components.ToolButton {
            objectName: "saveButton"
            width: 50
            height: 50
            visible: creator.page !== 0
            enabled: creator.page === 1 ? recording.canSave && !recording.uploading : textToSpeech.canSave
            style: CurrentStyle.object.module.headerButtonStyle
            iconSource: ZUVUtility.getImage("save.svg")
            iconSize: 18
            tip: qsTr("Save")
            onClicked: creator.save()
        }
    }

    content: StackLayout {
        anchors.fill: parent
        anchors.margins: 12
        currentIndex: creator.page

        SoundFiles.Selector {
            objectName: "selector"
            onChosen: itemId => creator.choose(itemId)
        }

        SoundFiles.Recording {
            id: recording
            objectName: "recording"
            manager: creator.manager
        }

        SoundFiles.TextToSpeech {
            id: textToSpeech
            objectName: "textToSpeech"
            manager: creator.manager
        }
    }
}

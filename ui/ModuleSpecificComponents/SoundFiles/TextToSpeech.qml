import QtQuick
import QtQuick.Layouts
import Components as Components

// A company sound file rendered from a text with a voice, a speed and a
// pitch: generated, heard, then saved under a name. The platform takes one
// generation a minute, so the button waits that long after each.
ColumnLayout {
    id: textToSpeech

    // The sound-files manager.
    property var manager: null
    // The sound id of the last file downloaded, which a save names.
    property string soundId: ""
    property bool saving: false
    // Why the last generation or save failed; empty while none did.
    property string errorText: ""
    property int remainingSeconds: 60
    readonly property bool canGenerate: textArea.text !== "" && !waitTimer.running
    readonly property bool canSave: strip.fileName !== "" && nameLine.text !== "" && !saving
    readonly property alias nameLine: nameLine
    readonly property alias voiceChoice: voiceChoice
    readonly property alias descriptionArea: descriptionArea
    readonly property alias speedSlider: speedSlider
    readonly property alias pitchSlider: pitchSlider
    readonly property alias textArea: textArea
    readonly property alias generateButton: generateButton
    readonly property alias waitTimer: waitTimer
    readonly property alias strip: strip

    function generate() {
        if (!canGenerate || !manager)
            return
        errorText = ""
        manager.generateTTSSound(speedSlider.value, pitchSlider.value, textArea.text, voiceChoice.currentIndex)
        remainingSeconds = 60
        waitTimer.start()
    }

    // One second of the wait: the tick that finds none left ends it.
    function tick() {
        if (remainingSeconds > 0) {
            --remainingSeconds
            return
        }
        waitTimer.stop()
        remainingSeconds = 60
    }

    function save() {
        if (!canSave || !manager)
            return
        errorText = ""
        saving = true
        manager.saveTTSSound(nameLine.text, descriptionArea.text, soundId)
    }

    spacing: 8

    Connections {
        target: textToSpeech.manager
        ignoreUnknownSignals: true

        function onDownloadingTTSSoundFinished(fileName, soundId) {
            textToSpeech.soundId = soundId
            // A new file under the same name: the strip reads it again.
            textToSpeech.strip.fileName = ""
            textToSpeech.strip.fileName = fileName
        }

        function onGeneratingTTSSoundFailed(reason) {
            textToSpeech.errorText = qsTr("The sound was not generated: %1").arg(reason)
        }

        function onDownloadingTTSSoundFailed(reason) {
            textToSpeech.errorText = qsTr("The sound was not generated: %1").arg(reason)
        }

        function onTtsSoundSaveFinished() {
            textToSpeech.saving = false
        }

        function onTtsSoundSaveFailed(reason) {
            textToSpeech.saving = false
            textToSpeech.errorText = qsTr("The sound file was not saved: %1").arg(reason)
        }
    }

    Timer {
        id: waitTimer
        interval: 1000
        repeat: true
        onTriggered: textToSpeech.tick()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Components.Label {
                text: qsTr("Name")
                font.pixelSize: 12
            }

            Components.LineEdit {
                id: nameLine
                objectName: "nameLine"
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            Layout.preferredWidth: 200
            spacing: 4

            Components.Label {
                text: qsTr("Voice")
                font.pixelSize: 12
            }

            Components.Dropdown {
                id: voiceChoice
                objectName: "voiceChoice"
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                popupModel: textToSpeech.manager?.voices ?? null
                currentIndex: textToSpeech.manager?.defaultVoiceIndex ?? 0
            }
        }
    }

    Components.Label {
        text: qsTr("Description")
        font.pixelSize: 12
    }

    Components.TextArea {
        id: descriptionArea
        objectName: "descriptionArea"
        Layout.fillWidth: true
        Layout.preferredHeight: 60
        charactersLimit: 1000
    }

    Components.Label {
        text: qsTr("Voice settings")
        font.pixelSize: 12
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 3
        columnSpacing: 12

        Components.Label {
            text: qsTr("Speed")
        }

        Components.Slider {
            id: speedSlider
            objectName: "speedSlider"
            Layout.fillWidth: true
            from: 0.25
            to: 4
            stepSize: 0.1
            value: 1
        }

        Components.Label {
            text: speedSlider.value.toFixed(2)
        }

        Components.Label {
            text: qsTr("Pitch")
        }

        Components.Slider {
            id: pitchSlider
            objectName: "pitchSlider"
            Layout.fillWidth: true
            from: -20
            to: 20
            stepSize: 1
            value: 1
        }

        Components.Label {
            text: pitchSlider.value.toFixed(0)
        }
    }

    Components.Label {
        text: qsTr("Text")
        font.pixelSize: 12
    }

    Components.TextArea {
        id: textArea
        objectName: "textArea"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumHeight: 60
        charactersLimit: 1000
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        Components.RectButton {
            id: generateButton
            objectName: "generateButton"
            enabled: textToSpeech.canGenerate
            text: qsTr("Generate")
            onClicked: textToSpeech.generate()
        }

        Components.Label {
            objectName: "waitLabel"
            Layout.fillWidth: true
            visible: waitTimer.running
            text: qsTr("Wait %1 seconds before you can create a new one").arg(textToSpeech.remainingSeconds)
        }
    }

    Components.Label {
        objectName: "errorText"
        Layout.fillWidth: true
        visible: text !== ""
        error: true
        wrapMode: Text.Wrap
        text: textToSpeech.errorText
    }

    Components.Recorder {
        id: strip
        objectName: "strip"
        Layout.fillWidth: true
        playerOnly: true
        fileName: ""
    }
}

import QtQuick
import Styles
import Components as Components
import ModuleSpecificComponents.Voicemails as Voicemails

// One stored call recording.
Voicemails.MediaRow {
    id: recordingDelegate

    readonly property bool hasRemoteName: listItem?.containsRemoteName ?? false

    signal playClicked()
    signal removeClicked()
    signal downloadClicked()
    signal callClicked()

    function play() {
        // The page listens before the download starts: a recording already
        // in the cache may be announced at once.
        playClicked()
        listItem.downloading = true
        listItem.download(true)
    }

    objectName: "recordingRow_" + (listItem?.id ?? "")
    height: 60
    iconName: "mic_on.svg"
    removeQuestion: qsTr("Are you sure you want to remove this recording?")
    menuEntries: [
        { id: "download", text: qsTr("Download"), icon: "download.svg", enabled: !(listItem?.downloading ?? false) },
        { id: "call", text: qsTr("Call"), icon: "call.svg" },
        { id: "remove", text: qsTr("Remove"), icon: "delete.svg" }
    ]

    onMenuChosen: itemId => {
        if (itemId === "download")
            downloadClicked()
        else if (itemId === "call")
            callClicked()
        else if (itemId === "remove")
            askRemove()
    }
    onRemoveConfirmed: removeClicked()

    Components.SelectableTextLine {
        objectName: "firstLine"
        width: parent.width
        text: recordingDelegate.listItem?.remoteName ?? ""
        font.family: Fonts.regular
        font.pixelSize: 14
        color: recordingDelegate.__style.textNormalColor
    }

    Components.SelectableTextLine {
        objectName: "numberLine"
        visible: recordingDelegate.hasRemoteName
        width: parent.width
        text: recordingDelegate.listItem?.remoteCallerId ?? ""
        font.family: Fonts.regular
        font.pixelSize: 12
        color: recordingDelegate.__style.textNormalColor
    }

    buttons: [
        Voicemails.RowButton {
            objectName: "playButton"
            style: recordingDelegate.buttonStyle
            iconName: "play.svg"
            tip: qsTr("Play")
            enabled: !(recordingDelegate.listItem?.downloading ?? false)
            onClicked: recordingDelegate.play()
        }
    ]
}

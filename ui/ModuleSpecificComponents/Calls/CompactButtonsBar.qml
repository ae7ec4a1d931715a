import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import zuv.settings
import zuv.sip

// The call row's small controls: merge or conference, recording, the dial
// pad, automations, microphone, speaker and moving the call to a device.
Rectangle {
    id: buttonsBar

    required property ZUVCall call
    // The row's call is the selected one: merge and conference show only there.
    property bool isSelected: false
    readonly property int buttonSize: 28
    readonly property ButtonStyle __buttonStyle: CurrentStyle.object.toolButton2
    readonly property ZUVUserRecord __localUser: ZUVSettings.selectedUserLocal
    readonly property int __callsToPickFrom: ZUVCalls.callsManager.inactiveCalls.count
    // Call control over REST names the platform's channel: without it these controls have nothing to act on.
    readonly property bool __controllable: call ? call.platformListed : false
    readonly property string __notListedTip: qsTr("Not available until the platform lists this call")
    readonly property var mergeChoices: {
        const choices = [{ id: "merge", text: qsTr("Merge call") }]
        // A conference takes at most six parties.
        if (call && call.callContacts.count <= 5)
            choices.push({ id: "conference", text: qsTr("Conference call") })
        return choices
    }

    implicitWidth: buttonsRow.implicitWidth + 12
    implicitHeight: buttonSize + 6
    radius: height / 2
    color: CurrentStyle.object.buttonsBar.backgroundColor

    Row {
        id: buttonsRow
        anchors.centerIn: parent
        spacing: 2

        Components.ToolDropdown {
            objectName: "mergeConference"
            width: buttonsBar.buttonSize
            height: buttonsBar.buttonSize
            visible: buttonsBar.isSelected && buttonsBar.__callsToPickFrom > 0
            enabled: buttonsBar.__controllable
            style: buttonsBar.__buttonStyle
            iconSource: ZUVUtility.getImage("call_merge.svg")
            iconSize: 18
            tip: enabled ? qsTr("Merge / Conference") : buttonsBar.__notListedTip
            dropButtonVisible: false
            defaultButtonExpandsPopup: true
            verticalPopupDirection: PopupDirectionType.Down
            popupModel: buttonsBar.mergeChoices
            onClicked: itemId => {
                // Made on first use; a view shown without the root document
                // has none.
                const shell = Components.Shell
                const picker = itemId === "merge" ? shell.mergePicker() : shell.conferencePicker()
                picker?.show()
            }
        }

        Components.ToolButton {
            id: recordButton
            objectName: "recordButton"
            readonly property bool recording: buttonsBar.call ? buttonsBar.call.recordingId !== "" : false
            width: recording ? Math.max(buttonsBar.buttonSize, recordingRow.implicitWidth + 12) : buttonsBar.buttonSize
            height: buttonsBar.buttonSize
            // A running recording is stopped by its own id.
            enabled: recording || buttonsBar.__controllable
            style: buttonsBar.__buttonStyle
            iconSource: recording ? "" : ZUVUtility.getImage("record.svg")
            iconSize: 16
            iconNormalColor: CurrentStyle.object.basics.errorColor
            iconHoveredColor: CurrentStyle.object.basics.errorColor
            iconPressedColor: CurrentStyle.object.basics.errorColor
            tip: recording ? qsTr("Stop recording") : enabled ? qsTr("Start recording") : buttonsBar.__notListedTip
            onClicked: recording ? buttonsBar.call.stopRecording() : buttonsBar.call.startRecording()

            Row {
                id: recordingRow
                anchors.centerIn: parent
                visible: recordButton.recording
                spacing: 4

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: CurrentStyle.object.basics.errorColor
                }

                Components.Label {
                    objectName: "recordingTime"
                    text: buttonsBar.call ? ZUVUtility.formatSecs(buttonsBar.call.recordingDuration) : ""
                    wrapMode: Text.NoWrap
                    color: CurrentStyle.object.basics.errorColor
                }
            }
        }

        Components.ToolButton {
            objectName: "dialPadButton"
            width: buttonsBar.buttonSize
            height: buttonsBar.buttonSize
            style: buttonsBar.__buttonStyle
            iconSource: ZUVUtility.getImage("dialpad.svg")
            tip: qsTr("Dial pad")
            iconSize: 18
            onClicked: dialPad.show()
        }

        Components.ToolDropdown {
            objectName: "automations"
            width: buttonsBar.buttonSize
            height: buttonsBar.buttonSize
            visible: count > 0
            style: buttonsBar.__buttonStyle
            iconSource: ZUVUtility.getImage("flash_on.svg")
            iconSize: 18
            tip: qsTr("Automations")
            dropButtonVisible: false
            defaultButtonExpandsPopup: true
            verticalPopupDirection: PopupDirectionType.Down
            popupModel: buttonsBar.__localUser ? buttonsBar.__localUser.automations : []
            onClicked: itemId => buttonsBar.call.triggerAutomation(itemId)
        }

        Components.ToolDropdown {
            objectName: "microphone"
            readonly property bool muted: buttonsBar.call ? buttonsBar.call.microphoneMuted : false
            width: buttonsBar.buttonSize + __dropButtonWidth
            height: buttonsBar.buttonSize
            enabled: buttonsBar.call ? buttonsBar.call.isSipCall : false
            style: buttonsBar.__buttonStyle
            iconSource: ZUVUtility.getImage(muted ? "mic_off.svg" : "mic_on.svg")
            iconSize: 18
            verticalPopupDirection: PopupDirectionType.Down
            popupModel: ZUVPreferences.inputAudioDevices
            onDefaultClicked: buttonsBar.call.microphoneMuted = !muted
            onClicked: itemId => buttonsBar.call.setMicrophone(itemId)
        }

        Components.ToolDropdown {
            objectName: "speaker"
            readonly property bool muted: buttonsBar.call ? buttonsBar.call.speakersMuted : false
            width: buttonsBar.buttonSize + __dropButtonWidth
            height: buttonsBar.buttonSize
            enabled: buttonsBar.call ? buttonsBar.call.isSipCall : false
            style: buttonsBar.__buttonStyle
            iconSource: ZUVUtility.getImage(muted ? "volume_off.svg" : "volume_up.svg")
            iconSize: 18
            verticalPopupDirection: PopupDirectionType.Down
            popupModel: ZUVPreferences.outputAudioDevices
            onDefaultClicked: buttonsBar.call.speakersMuted = !muted
            onClicked: itemId => buttonsBar.call.setSpeakers(itemId)
        }

        Components.ToolDropdown {
            objectName: "moveToDevice"
            width: buttonsBar.buttonSize
            height: buttonsBar.buttonSize
            enabled: buttonsBar.__controllable
            style: buttonsBar.__buttonStyle
            iconSource: ZUVUtility.getImage("devices.svg")
            iconSize: 18
            tip: enabled ? qsTr("Move call") : buttonsBar.__notListedTip
            dropButtonVisible: false
            defaultButtonExpandsPopup: true
            verticalPopupDirection: PopupDirectionType.Down
            popupModel: ZUVCalls.phoneDevices
            onClicked: itemId => buttonsBar.call.moveToDevice(itemId)
        }
    }

    DialPad {
        id: dialPad
        call: buttonsBar.call
    }
}

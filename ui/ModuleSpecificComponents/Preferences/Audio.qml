pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import Components as Components
import zuv.shell
import zuv.settings
import zuv.sip

// The softphone's devices and levels, the ring preview, the tones, the
// headset family and the busy light. The microphone tester runs while the
// page exists, so that the level bar shows what the microphone hears.
Flickable {
    id: audioPage

    // What the page works on; the headsets manager may be absent. Untyped:
    // the component tests hand the page QML doubles of the three.
    property var audioPreferences: ZUVPreferences.audioPreferencesManager
    property var sip: ZUVShell.sip
    property var headsetsManager: ZUVShell.headsetsManager ?? null

    readonly property ZUVAudioRecord __audio: ZUVSettings.selectedUserLocal.audio ?? null
    readonly property ZUVListProxy __inputDevices: ZUVPreferences.inputAudioDevices
    readonly property ZUVListProxy __outputDevices: ZUVPreferences.outputAudioDevices
    readonly property ZUVList __ringDevices: ZUVPreferences.qtRingAudioDevices
    readonly property bool __polySupported: headsetsManager ? headsetsManager.isPolySupported : false
    readonly property bool __headsetConnected: headsetsManager ? headsetsManager.isHeadsetConnected : false
    readonly property int __controlWidth: 400

    // The headset choices in the order of the drop-down, each with the flag it sets.
    readonly property var __headsets: {
        const choices = [
            { id: "useAutoDetectedHeadset", text: qsTr("Auto Detect") },
            { id: "useJabraHeadset", text: qsTr("Jabra") },
            { id: "useYealinkHeadset", text: qsTr("Yealink") },
            { id: "useSennheiserHeadset", text: qsTr("Epos/Sennheiser") }
        ]
        if (__polySupported)
            choices.push({ id: "usePolyHeadset", text: qsTr("Poly") })
        return choices
    }
    // The first set flag that has an entry; none: the automatic choice.
    readonly property int __headsetIndex: {
        if (!__audio)
            return 0
        const index = __headsets.findIndex(choice => __audio[choice.id])
        return Math.max(0, index)
    }

    // The chosen flag is set before the others are cleared, so that a
    // listener never sees all of them off.
    function __chooseHeadset(flag) {
        __audio[flag] = true
        for (const choice of ["useAutoDetectedHeadset", "useJabraHeadset", "useYealinkHeadset",
                              "useSennheiserHeadset", "usePolyHeadset"])
            if (choice !== flag)
                __audio[choice] = false
    }

    contentHeight: __column.height + __column.y + 20
    clip: true

    Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

    Component.onCompleted: sip.setMicrophoneTesterEnabled(true)
    Component.onDestruction: {
        if (sip)
            sip.setMicrophoneTesterEnabled(false)
    }

    Connections {
        target: audioPage.audioPreferences
        ignoreUnknownSignals: true

        function onUpdateAudioDevices() {
            inputDropdown.updateIndex()
            outputDropdown.updateIndex()
            ringDropdown.updateIndex()
        }
    }

    Connections {
        target: audioPage.sip
        ignoreUnknownSignals: true

        function onVoiceStrengthLevelChanged(level) {
            microphoneSlider.microphoneLevel = level
        }
    }

    // A device list: it shows the device in use, or the first entry while
    // that one is not listed, without changing the choice.
    component DeviceDropdown: Components.Dropdown {
        property string selectedId

        function updateIndex() {
            currentIndex = count > 0 ? Math.max(0, popupModel.findIndex(selectedId)) : 0
            forceUpdate()
        }

        width: audioPage.__controlWidth
        enabled: audioPage.audioPreferences !== null
        Component.onCompleted: updateIndex()
    }

    component LevelSlider: Components.Slider {
        property string preference

        width: audioPage.__controlWidth
        enabled: audioPage.__audio !== null
        value: audioPage.__audio?.[preference] ?? 0
        onMoved: audioPage.__audio[preference] = value
    }

    component PreferenceCheckBox: Components.CheckBox {
        property string preference

        objectName: preference
        checked: audioPage.__audio?.[preference] ?? false
        enabled: audioPage.__audio !== null
        onToggled: audioPage.__audio[preference] = checked
    }

    Column {
        id: __column
        y: 20
        width: audioPage.width
        spacing: 20

        Components.GroupBox2 {
            width: __column.width
            title: qsTr("INPUT DEVICE")
            iconSource: ZUVUtility.getImage("mic_on.svg")

            Column {
                spacing: 12

                DeviceDropdown {
                    id: inputDropdown
                    objectName: "inputDeviceDropdown"
                    popupModel: audioPage.__inputDevices
                    selectedId: String(audioPage.audioPreferences?.selectedInputDeviceId ?? "")
                    onClicked: itemId => audioPage.audioPreferences.qmlSetDefaultInputAudioDevice(itemId)
                }

                MicrophoneLevelSlider {
                    id: microphoneSlider
                    objectName: "microphoneSlider"
                    width: audioPage.__controlWidth
                    enabled: audioPage.__audio !== null
                    value: audioPage.__audio?.microphoneLevel ?? 0
                    onMoved: audioPage.__audio.microphoneLevel = value
                }
            }
        }

        Components.GroupBox2 {
            width: __column.width
            title: qsTr("OUTPUT DEVICE")
            iconSource: ZUVUtility.getImage("volume_up.svg")

            Column {
                spacing: 12

                DeviceDropdown {
                    id: outputDropdown
                    objectName: "outputDeviceDropdown"
                    popupModel: audioPage.__outputDevices
                    selectedId: String(audioPage.audioPreferences?.selectedOutputDeviceId ?? "")
                    onClicked: itemId => audioPage.audioPreferences.qmlSetDefaultOutputAudioDevice(itemId)
                }

                LevelSlider {
                    objectName: "speakerSlider"
                    preference: "speakerLevel"
                }
            }
        }

        Components.GroupBox2 {
            width: __column.width
            title: qsTr("RING DEVICE")
            iconSource: ZUVUtility.getImage("notifications.svg")

            Column {
                spacing: 12

                DeviceDropdown {
                    id: ringDropdown
                    objectName: "ringDeviceDropdown"
                    popupModel: audioPage.__ringDevices
                    selectedId: audioPage.audioPreferences?.selectedQtRingDeviceId ?? ""
                    onClicked: itemId => audioPage.audioPreferences.qmlSetDefaultQtRingAudioDevice(itemId)
                }

                LevelSlider {
                    objectName: "ringToneSlider"
                    preference: "ringToneSoundLevel"
                }

                Components.RectButton {
                    readonly property bool playing: audioPage.audioPreferences?.isRingTonePlaying ?? false

                    objectName: "ringTonePlayButton"
                    width: 120
                    height: 26
                    style: CurrentStyle.object.button3
                    enabled: audioPage.audioPreferences !== null
                    text: playing ? qsTr("Stop") : qsTr("Play")
                    onClicked: playing ? audioPage.audioPreferences.qmlStopRingTone()
                                       : audioPage.audioPreferences.qmlPlayRingTone()
                }
            }
        }

        Components.GroupBox2 {
            id: tonesGroup
            width: __column.width
            title: qsTr("TONES")
            iconSource: ZUVUtility.getImage("music_note.svg")

            Grid {
                id: tonesGrid
                width: tonesGroup.availableWidth
                columns: 2
                columnSpacing: 20
                rowSpacing: 12

                Repeater {
                    model: [
                        { preference: "playRingTone", text: qsTr("Play ring tone") },
                        { preference: "playDisconnectTone", text: qsTr("Play disconnect tone") },
                        { preference: "playWaitingTone", text: qsTr("Play waiting tone") }
                    ]

                    PreferenceCheckBox {
                        required property var modelData
                        width: (tonesGrid.width - tonesGrid.columnSpacing) / 2
                        preference: modelData.preference
                        text: modelData.text
                    }
                }
            }
        }

        Components.GroupBox2 {
            width: __column.width
            title: qsTr("HEADSET INTEGRATION")
            iconSource: ZUVUtility.getImage("devices.svg")
            labelExtras: Rectangle {
                objectName: "headsetStatusDot"
                width: 8
                height: 8
                radius: 4
                color: audioPage.__headsetConnected ? CurrentStyle.object.basics.successColor
                                                    : CurrentStyle.object.basics.errorColor

                MouseArea {
                    id: statusArea
                    anchors.fill: parent
                    anchors.margins: -4
                    hoverEnabled: true
                }

                Components.ToolTip {
                    objectName: "headsetStatusTip"
                    visible: statusArea.containsMouse
                    text: audioPage.__headsetConnected ? qsTr("Connected") : qsTr("Not Connected")
                }
            }

            Column {
                spacing: 12

                Components.Dropdown {
                    objectName: "headsetDropdown"
                    width: audioPage.__controlWidth
                    enabled: audioPage.__audio !== null
                    maxVisibleItems: 5
                    verticalPopupDirection: PopupDirectionType.Up
                    popupModel: audioPage.__headsets
                    onClicked: itemId => audioPage.__chooseHeadset(itemId)

                    // Kept over the index a click writes: a change made elsewhere shows too.
                    Binding on currentIndex {
                        value: audioPage.__headsetIndex
                    }
                }

                PreferenceCheckBox {
                    preference: "playJabraRingTone"
                    visible: (audioPage.__audio?.useJabraHeadset || audioPage.__audio?.useAutoDetectedHeadset) ?? false
                    text: qsTr("Built-in ring tone on Jabra devices")
                }
            }
        }

        Components.GroupBox2 {
            width: __column.width
            title: qsTr("BUSY LIGHTS")
            iconSource: ZUVUtility.getImage("flash_on.svg")

            Components.CheckBox {
                objectName: "useBusylight"
                text: qsTr("Embrava")
                checked: audioPage.__audio?.useBusylight ?? false
                enabled: audioPage.__audio !== null
                onCheckedChanged: {
                    if (audioPage.__audio)
                        audioPage.__audio.useBusylight = checked
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.routing
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Automations as Automations

// The automation the editor's manager holds: every input writes to it at
// once, and only "Save" puts it into the account's list, so leaving without
// saving keeps the stored automations as they were.
Components.Module {
    id: automationDetails

    // From the navigation's start data: a stored automation, which can be removed.
    property bool edit: true
    // The editor's manager (a case may hand in its own).
    property var manager: ZUVRouting.automationsManager
    readonly property ZUVAutomation automation: manager?.selectedAutomation ?? null
    readonly property int __actionType: automation?.actionType ?? 0
    readonly property var __actions: [{ id: "openApp", text: qsTr("Open Application") },
                                      { id: "openWeb", text: qsTr("Open Web page") },
                                      { id: "copy", text: qsTr("Copy to clipboard") }]

    // The dashboards navigate on (previousModuleName and initData as every
    // module's close passes them).
    signal close(string previousModuleName, var initData)

    function __close() {
        close("", {})
    }

    function save() {
        manager.qmlSaveSelectedAutomation()
        __close()
    }

    function __askRemove() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to remove this automation?"),
                                                true, true, removeAnswer)
    }

    objectName: "automationDetails"
    title: edit ? qsTr("Automation editor") : qsTr("Automation details")

    Connections {
        id: removeAnswer
        enabled: false
        ignoreUnknownSignals: true

        function onOkClicked() {
            automationDetails.manager.qmlRemoveSelectedAutomation()
            automationDetails.__close()
        }
    }

    Shortcut {
        sequence: ZUVKeys.save
        enabled: saveButton.enabled
        onActivated: automationDetails.save()
    }

    // A check box that shows and sets one flag of the automation.
    component FlagCheckBox: Components.CheckBox {
        id: flagBox

        required property string flag

        objectName: flag
        enabled: automationDetails.automation !== null
        onToggled: automationDetails.automation[flag] = checked

        Binding on checked {
            value: automationDetails.automation?.[flagBox.flag] ?? false
        }
    }

    // A line edit that shows and sets one text of the automation.
    component AutomationTextField: Components.LineEdit {
        id: textField

        required property string field

        objectName: field
        Layout.fillWidth: true
        enabled: automationDetails.automation !== null
        onTextEdited: automationDetails.automation[field] = text

        Binding on text {
            value: automationDetails.automation?.[textField.field] ?? ""
        }
    }

    header: Components.ModuleHeaderBar {
        title: automationDetails.title
        onBackClicked: automationDetails.__close()

        Components.ToolButton {
            id: removeButton
            objectName: "removeButton"
            style: CurrentStyle.object.module.headerButtonStyle
            visible: automationDetails.edit
            enabled: automationDetails.manager !== null
            iconSource: ZUVUtility.getImage("delete.svg")
            tip: qsTr("Remove")
            onClicked: automationDetails.__askRemove()
        }

        Components.ToolButton {
            id: saveButton
            objectName: "saveButton"
            style: CurrentStyle.object.module.headerButtonStyle
            enabled: automationDetails.manager !== null
            iconSource: ZUVUtility.getImage("save.svg")
            tip: qsTr("Save")
            onClicked: automationDetails.save()
        }
    }

    content: Controls.ScrollView {
        objectName: "editorScroll"
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width - 40
            x: 20
            spacing: 12

            Item { Layout.preferredHeight: 4 }

            Components.Label {
                text: qsTr("Name")
            }

            AutomationTextField {
                field: "name"
            }

            Components.Label {
                text: qsTr("Action")
            }

            Components.Dropdown {
                objectName: "actionChoice"
                Layout.preferredWidth: 220
                enabled: automationDetails.automation !== null
                popupModel: automationDetails.__actions
                onClicked: (itemId, index) => automationDetails.automation.actionType = index

                Binding on currentIndex {
                    value: automationDetails.__actionType
                }
            }

            Components.Label {
                visible: automationDetails.__actionType === 2
                text: qsTr("Clipboard content template")
            }

            AutomationTextField {
                field: "clipboardContentTemplate"
                visible: automationDetails.__actionType === 2
            }

            Components.Label {
                visible: automationDetails.__actionType === 0 || automationDetails.__actionType === 1
                text: qsTr("Target")
            }

            AutomationTextField {
                field: "actionTarget"
                visible: automationDetails.__actionType === 0 || automationDetails.__actionType === 1
            }

            Components.Label {
                visible: automationDetails.__actionType === 0
                text: qsTr("Target parameters")
            }

            AutomationTextField {
                field: "actionTargetArgs"
                visible: automationDetails.__actionType === 0
            }

            Components.Label {
                text: qsTr("Triggers")
            }

            FlagCheckBox {
                flag: "triggerOnIncomingCall"
                text: qsTr("Incoming call")
            }

            FlagCheckBox {
                flag: "triggerOnOutgoingCall"
                text: qsTr("Outgoing call")
            }

            FlagCheckBox {
                flag: "triggerOnIncomingCallAnswer"
                text: qsTr("Incoming call answer")
            }

            FlagCheckBox {
                flag: "triggerOnOutgoingCallAnswer"
                text: qsTr("Outgoing call answer")
            }

            FlagCheckBox {
                flag: "triggerOnHangupCall"
                text: qsTr("Call hangup")
            }

            Components.Label {
                text: qsTr("Accounts")
            }

            FlagCheckBox {
                flag: "triggerOnAllPhoneDevices"
                text: qsTr("All")
            }

            Repeater {
                objectName: "phoneDeviceChoices"
                model: ZUVCalls.phoneDevices

                Components.CheckBox {
                    id: deviceCheck

                    required property ZUVPhoneDevice listItem

                    objectName: "phoneDevice_" + listItem.id
                    enabled: automationDetails.automation !== null
                    // The row's device goes before its delegate when the list is cleared.
                    text: listItem?.label ?? ""
                    onToggled: {
                        if (checked)
                            automationDetails.automation.addPhoneDeviceId(listItem.id)
                        else
                            automationDetails.automation.removePhoneDeviceId(listItem.id)
                    }

                    Binding on checked {
                        // Read again whenever the automation's devices change.
                        value: (automationDetails.automation?.phoneDevicesIds ?? []).includes(deviceCheck.listItem?.id)
                    }
                }
            }

            Automations.VariablesGrid {
                Layout.fillWidth: true
                Layout.topMargin: 8
            }

            Item { Layout.preferredHeight: 10 }
        }
    }
}

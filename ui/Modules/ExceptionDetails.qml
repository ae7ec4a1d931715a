import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.routing
import Components as Components
import ModuleSpecificComponents.Scheduler as Scheduler
import ModuleSpecificComponents.OpeningHours as OpeningHours
import "../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.settings
import zuv.backend

// Creates an exception on the opened time-based routing (a destination or a
// sound file for a period), or changes the period of the opened one. A save
// or a removal closes the editor only once the platform has taken it; a
// refusal keeps the input and says why.
Components.Module {
    id: exceptionDetails

    readonly property var __diagnostics: Diagnostics
    property var initStartDate
    property var initEndDate
    property bool initSchedule: false
    property bool showSoundFiles: false
    property int initSoundFileIndex: -1
    property bool edit: false
    // Waiting for the platform's answer to a save or a removal.
    property bool busy: false
    property string failureText: ""
    property bool soundFilesReadable: ZUVPermissions.canRead(ZUVPermissions.soundFilesPermission)
    readonly property ZUVTimeBasedRouting routing: ZUVRouting.selectedTimeBasedRouting as ZUVTimeBasedRouting
    readonly property var exception: ZUVRouting.selectedTbrSchedule
    readonly property bool readOnly: edit && exception !== null && !exception.editable
    readonly property bool formValid: fromFields.acceptable && toFields.acceptable
                                      && fromFields.time() < toFields.time()
    readonly property alias picker: picker
    readonly property bool __animated: ZUVSettings.selectedUserShared.enableAnimations ?? false

    // The dashboards navigate on it.
    signal close(string previousModuleName, var initData)

    function __clearSearch() {
        searchBar.text = ""
        ZUVRouting.soundFilesManager.searchText = ""
        if (routing)
            routing.searchText = ""
    }

    function back() {
        ZUVRouting.selectedTbrSchedule = null
        if (routing) {
            routing.requestScheduleDetails()
            routing.requestExceptions()
        }
        close("", {})
    }

    function save() {
        if (!formValid || busy || readOnly || !routing)
            return
        exceptionDetails.__diagnostics.sendDiagnosticsText("companyView_openingHours_saveException")
        const start = fromFields.time()
        const end = toFields.time()
        failureText = ""
        busy = true
        if (edit)
            routing.requestUpdateException(start, end)
        else if (picker.soundFileMode)
            routing.requestCreateSoundFileException(start, end, picker.currentIndex)
        else
            routing.requestCreateException(start, end, picker.currentIndex)
    }

    function __remove() {
        if (!exception || !routing)
            return
        exceptionDetails.__diagnostics.sendDiagnosticsText("companyView_openingHours_removeException")
        failureText = ""
        busy = true
        routing.requestRemoveException(exception.id)
    }

    function __record() {
        ZUVShell.navigateTo("soundFilesCreator", {
            parentModuleObjectName: "exceptionDetails",
            parentState: {
                initStartDate: fromFields.time().getTime(),
                initEndDate: toFields.time().getTime(),
                showSoundFiles: true
            }
        })
    }

    objectName: "exceptionDetails"
    title: edit ? qsTr("Edit exception") : qsTr("Create exception")
    state: edit ? "read" : picker.picked ? "create" : "init"

    Component.onCompleted: {
        if (initStartDate !== undefined && initEndDate !== undefined) {
            edit = false
            fromFields.setTime(new Date(initStartDate))
            toFields.setTime(new Date(initEndDate))
        } else if (initSchedule && exception) {
            edit = true
            fromFields.setTime(exception.start)
            toFields.setTime(exception.end)
        }
        picker.soundFileMode = showSoundFiles
        __clearSearch()
        if (initSoundFileIndex >= 0)
            picker.currentIndex = initSoundFileIndex
    }

    Connections {
        target: ZUVRouting

        function onSelectedTimeBasedRoutingChanged() {
            exceptionDetails.__clearSearch()
        }
    }

    Connections {
        target: exceptionDetails.routing
        enabled: exceptionDetails.busy

        function onExceptionSaved() {
            exceptionDetails.busy = false
            exceptionDetails.close("", {})
        }

        function onExceptionSaveFailed(reason) {
            exceptionDetails.busy = false
            exceptionDetails.failureText = reason
        }

        function onExceptionRemoved() {
            exceptionDetails.busy = false
            ZUVRouting.selectedTbrSchedule = null
            exceptionDetails.close("", {})
        }

        function onExceptionRemoveFailed(reason) {
            exceptionDetails.busy = false
            exceptionDetails.failureText = reason
        }
    }

    Connections {
        id: removeAnswer
        enabled: false
        ignoreUnknownSignals: true

        function onOkClicked() {
            exceptionDetails.__remove()
        }
    }

    states: [
        State {
            name: "init"
            PropertyChanges { picker.width: body.width; form.opacity: 0 }
        },
        State {
            name: "create"
            PropertyChanges { picker.width: 200; form.opacity: 1 }
        },
        State {
            name: "read"
            PropertyChanges { picker.width: 0; form.opacity: 1 }
        }
    ]

    transitions: [
        Transition {
            from: "init"
            enabled: exceptionDetails.__animated
            NumberAnimation { target: picker; property: "width"; duration: 150; easing.type: Easing.InOutQuad }
            NumberAnimation { target: form; property: "opacity"; duration: 350 }
        },
        Transition {
            enabled: exceptionDetails.__animated
            NumberAnimation { target: form; property: "opacity"; duration: 350 }
        }
    ]

    header: Components.ModuleHeaderBar {
        title: exceptionDetails.title
        onBackClicked: exceptionDetails.back()

        Components.ToolButton {
            objectName: "removeButton"
            style: CurrentStyle.object.module.headerButtonStyle
            visible: exceptionDetails.edit && !exceptionDetails.readOnly
            // Without an id there is nothing the platform could remove.
            enabled: !exceptionDetails.busy && exceptionDetails.exception !== null
                     && (exceptionDetails.exception.id ?? "") !== ""
            iconSource: ZUVUtility.getImage("delete.svg")
            tip: qsTr("Remove")
            onClicked: Components.Shell.madeMessageBox()?.show(
                           qsTr("Information"), qsTr("Are you sure you want to remove this exception?"),
                           true, true, removeAnswer)
        }

        Components.ToolButton {
            id: saveButton
            objectName: "saveButton"
            style: CurrentStyle.object.module.headerButtonStyle
            visible: !exceptionDetails.readOnly
            enabled: exceptionDetails.formValid && !exceptionDetails.busy && exceptionDetails.routing !== null
                     && (exceptionDetails.edit ? exceptionDetails.exception !== null : picker.picked)
            iconSource: ZUVUtility.getImage("save.svg")
            tip: qsTr("Save")
            onClicked: exceptionDetails.save()
        }
    }

    content: ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        // The picker on the left, the form beside it (or alone when editing).
        Item {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true

            OpeningHours.ExceptionOrSoundFilesPicker {
                id: picker
                objectName: "picker"
                visible: exceptionDetails.state !== "read"
                height: Math.min(implicitHeight, body.height)
                routing: exceptionDetails.routing
                onSoundFileModeChanged: exceptionDetails.__clearSearch()
            }

            ColumnLayout {
                id: form
                objectName: "form"
                x: picker.visible ? picker.width + 16 : 0
                width: Math.max(0, body.width - x)
                height: body.height
                visible: opacity > 0
                spacing: 12

                Components.Label {
                    objectName: "readOnlyText"
                    Layout.fillWidth: true
                    visible: exceptionDetails.readOnly
                    text: qsTr("It is not allowed to change standard schedules")
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: !exceptionDetails.readOnly
                    spacing: 12

                    Components.Label {
                        font.family: Fonts.bold
                        text: qsTr("Select time")
                    }

                    Scheduler.PeriodFields {
                        id: fromFields
                        objectName: "fromFields"
                        Layout.fillWidth: true
                        header: qsTr("From")
                    }

                    Scheduler.PeriodFields {
                        id: toFields
                        objectName: "toFields"
                        Layout.fillWidth: true
                        header: qsTr("To")
                    }
                }

                Components.Label {
                    objectName: "failureText"
                    Layout.fillWidth: true
                    visible: text !== ""
                    error: true
                    text: exceptionDetails.failureText
                }

                Item { Layout.fillHeight: true }
            }
        }

        Components.SearchBar {
            id: searchBar
            objectName: "pickerSearch"
            Layout.fillWidth: true
            visible: !exceptionDetails.edit && (picker.soundFileMode
                ? ZUVRouting.soundFiles.count > 10
                : (exceptionDetails.routing?.exceptions.count ?? 0) > 10)
            removeAllVisible: false
            onTextChanged: {
                if (picker.soundFileMode) {
                    ZUVRouting.soundFilesManager.searchText = text
                } else if (exceptionDetails.routing) {
                    exceptionDetails.routing.searchText = text
                }
            }
        }

        Components.VerticalLine {
            Layout.fillWidth: true
            visible: !exceptionDetails.readOnly
        }

        RowLayout {
            Layout.fillWidth: true
            visible: !exceptionDetails.readOnly
            spacing: 12

            Components.Label {
                objectName: "alternativeText"
                Layout.fillWidth: true
                text: exceptionDetails.edit ? ""
                    : picker.soundFileMode ? qsTr("Or record a new one and select it later")
                                           : qsTr("Or create a new temporary destination")
            }

            // Holds the tip of the button while the button is disabled.
            Item {
                implicitWidth: alternativeButton.implicitWidth
                implicitHeight: alternativeButton.implicitHeight
                visible: !exceptionDetails.edit

                Components.RectButton {
                    id: alternativeButton
                    objectName: "alternativeButton"
                    anchors.fill: parent
                    implicitWidth: contentWidth + 2 * leftRightPadding
                    implicitHeight: 36
                    enabled: exceptionDetails.soundFilesReadable
                    frameVisible: true
                    text: picker.soundFileMode ? qsTr("Record") : qsTr("Create new")
                    onClicked: {
                        if (picker.soundFileMode) {
                            exceptionDetails.__record()
                        } else {
                            exceptionDetails.__diagnostics.sendDiagnosticsText("companyView_openingHours_createNewDestination")
                            picker.soundFileMode = true
                        }
                    }
                }

                HoverHandler {
                    id: alternativeHover
                }

                Components.ToolTip {
                    objectName: "missingAccessTip"
                    visible: alternativeHover.hovered && !alternativeButton.enabled
                    text: qsTr("Missing Access")
                }
            }
        }
    }
}

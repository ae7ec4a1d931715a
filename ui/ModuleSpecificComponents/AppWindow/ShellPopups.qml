import QtQuick
import Components as Components

// The popups and windows of the main window that the shell hands out. Those
// the sign-in screen never shows are made on their first use and then kept;
// the popups of the dashboards' views are made once the dashboards are, bit
// by bit between frames. They load by address, so that not even
// their documents load before. Fills the window: the list popup places itself
// within its parent.
Item {
    id: shellPopups

    // The dashboards are made: their views' popups follow.
    property bool dashboardsMade: false

    Component.onCompleted: {
        const shell = Components.Shell
        shell.messageBoxLoader = messageBoxLoader
        shell.listPopupLoader = listPopupLoader
        shell.textEditorLoader = textEditorLoader
        shell.exitConfirmationLoader = exitConfirmationLoader
        shell.logoutConfirmationLoader = logoutConfirmationLoader
        shell.mergePickerLoader = mergePickerLoader
        shell.conferencePickerLoader = conferencePickerLoader
        shell.logViewerLoader = logViewerLoader
        shell.guidedTourLoader = guidedTourLoader
        shell.transcriptionSummaryPopup = Qt.binding(() => transcriptionSummaryPopupLoader.item)
        shell.transcriptionPopup = Qt.binding(() => transcriptionPopupLoader.item)
        shell.messageTemplatesPopup = Qt.binding(() => messageTemplatesPopupLoader.item)
        shell.handleVoicemailPopup = Qt.binding(() => handleVoicemailPopupLoader.item)
    }

    Loader {
        id: messageBoxLoader
        active: false
        source: "qrc:///ui/Components/MessageBox.qml"
    }
    Loader {
        id: listPopupLoader
        anchors.fill: parent
        active: false
        source: "qrc:///ui/Components/GlobalListPopup.qml"
    }
    Loader {
        id: textEditorLoader
        active: false
        source: "qrc:///ui/Components/TextEditor.qml"
    }
    Loader {
        id: exitConfirmationLoader
        active: false
        source: "qrc:///ui/ModuleSpecificComponents/AppWindow/ExitConfirmationWindow.qml"
    }
    Loader {
        id: logoutConfirmationLoader
        active: false
        source: "qrc:///ui/ModuleSpecificComponents/AppWindow/LogoutConfirmationWindow.qml"
    }
    // The tags editor (tagsEditor) goes here.
    Loader {
        id: mergePickerLoader
        active: false
        source: "qrc:///ui/ModuleSpecificComponents/Calls/CallsMerge.qml"
    }
    Loader {
        id: conferencePickerLoader
        active: false
        source: "qrc:///ui/ModuleSpecificComponents/Calls/CallsConference.qml"
    }
    Loader {
        id: logViewerLoader
        active: false
        source: "qrc:///ui/Modules/LogsReader.qml"
    }
    Loader {
        id: guidedTourLoader
        active: false
        source: "qrc:///ui/Modules/Guides.qml"
    }
    // The schedulerInfoPopup goes here.
    Loader {
        id: transcriptionSummaryPopupLoader
        active: shellPopups.dashboardsMade
        asynchronous: true
        source: "qrc:///ui/ModuleSpecificComponents/Transcriptions/TranscriptionSummaryPopup.qml"
    }
    Loader {
        id: transcriptionPopupLoader
        active: shellPopups.dashboardsMade
        asynchronous: true
        source: "qrc:///ui/ModuleSpecificComponents/Transcriptions/VoicemailTranscriptPopup.qml"
    }
    Loader {
        id: messageTemplatesPopupLoader
        active: shellPopups.dashboardsMade
        asynchronous: true
        source: "qrc:///ui/ModuleSpecificComponents/Sms/MessageTemplatesPopup.qml"
    }
    Loader {
        id: handleVoicemailPopupLoader
        active: shellPopups.dashboardsMade
        asynchronous: true
        source: "qrc:///ui/ModuleSpecificComponents/Voicemails/HandleVoicemailPopup.qml"
    }
}

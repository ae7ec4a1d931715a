import QtQml

// What each module name opens in either dashboard, and which module each
// side-menu entry asks for. Module documents not written yet open the shared
// placeholder under their own object name, so navigation and closing work the
// same before and after a module lands.
QtObject {
    id: moduleTable

    property bool fullscreen: false
    readonly property url placeholderSource: Qt.resolvedUrl("PlaceholderModule.qml")

    // Module documents that do not exist yet; a module leaves this list when its view lands.
    readonly property var pendingDocuments: [
        "Modules/QueueDetails.qml", "Modules/VoicemailsAndRecordings.qml",
        "Modules/History.qml", "Modules/ChatDetails.qml", "Modules/Scheduler.qml",
        "Modules/AutomationsAndIntegrations.qml", "Modules/ScheduleDetails.qml",
        "Modules/Sms.qml", "Modules/AutomationDetails.qml", "Modules/UserDetails.qml", "Modules/Company.qml",
        "Modules/CallFlowControlDetails.qml", "Modules/ContactCreator.qml", "Modules/IntegrationDetails.qml",
        "Modules/AllCallers.qml", "Modules/WebchatHistoryDetails.qml", "Modules/SoundFiles.qml",
        "Modules/CallFlowControl.qml", "Modules/OpeningHours.qml", "Modules/SoundFilesCreator.qml",
        "Modules/TranscriptionSummary.qml", "Modules/ExceptionDetails.qml",
        "FullscreenModules/Scheduler.qml", "FullscreenModules/UserDetails.qml", "FullscreenModules/Chats.qml"
    ]

    // name: [document, title, sub-page]
    readonly property var __modules: ({
        "queueDetails": ["Modules/QueueDetails.qml", qsTr("Queue details"), ""],
        "callDetails": ["Modules/CallDetails.qml", qsTr("Call details"), ""],
        "voicemailsAndRecordings": ["Modules/VoicemailsAndRecordings.qml", qsTr("Voicemails and Recordings"), "voicemails"],
        "voicemails": ["Modules/VoicemailsAndRecordings.qml", qsTr("Voicemails and Recordings"), "voicemails"],
        "recordings": ["Modules/VoicemailsAndRecordings.qml", qsTr("Voicemails and Recordings"), "recordings"],
        "history": ["Modules/History.qml", qsTr("History"), "callHistory"],
        "callHistory": ["Modules/History.qml", qsTr("History"), "callHistory"],
        "webchatHistory": ["Modules/History.qml", qsTr("History"), "webchatHistory"],
        "chatDetails": ["Modules/ChatDetails.qml", qsTr("Chat"), ""],
        "scheduler": ["Modules/Scheduler.qml", qsTr("Scheduler"), ""],
        "automationsAndIntegrations": ["Modules/AutomationsAndIntegrations.qml", qsTr("Integrations / Automations"), "integrations"],
        "integrations": ["Modules/AutomationsAndIntegrations.qml", qsTr("Integrations / Automations"), "integrations"],
        "automations": ["Modules/AutomationsAndIntegrations.qml", qsTr("Integrations / Automations"), "automations"],
        "preferences": ["Modules/Preferences.qml", qsTr("Preferences"), "generalPreferences"],
        "generalPreferences": ["Modules/Preferences.qml", qsTr("Preferences"), "generalPreferences"],
        "notificationsPreferences": ["Modules/Preferences.qml", qsTr("Preferences"), "notificationsPreferences"],
        "audioPreferences": ["Modules/Preferences.qml", qsTr("Preferences"), "audioPreferences"],
        "keyboardPreferences": ["Modules/Preferences.qml", qsTr("Preferences"), "keyboardPreferences"],
        "systemPreferences": ["Modules/Preferences.qml", qsTr("Preferences"), "systemPreferences"],
        "scheduleDetails": ["Modules/ScheduleDetails.qml", qsTr("Schedule details"), ""],
        "sms": ["Modules/Sms.qml", qsTr("SMS"), ""],
        "automationDetails": ["Modules/AutomationDetails.qml", qsTr("Automation details"), ""],
        "userDetails": ["Modules/UserDetails.qml", qsTr("User details"), ""],
        "company": ["Modules/Company.qml", qsTr("Company"), ""],
        "callFlowControlDetails": ["Modules/CallFlowControlDetails.qml", qsTr("Call flow control details"), ""],
        "contactCreator": ["Modules/ContactCreator.qml", qsTr("New contact"), ""],
        "integrationDetails": ["Modules/IntegrationDetails.qml", qsTr("Integration details"), ""],
        "allCallers": ["Modules/AllCallers.qml", qsTr("All callers"), ""],
        "webchatHistoryDetails": ["Modules/WebchatHistoryDetails.qml", qsTr("Web chat details"), ""],
        "soundFiles": ["Modules/SoundFiles.qml", qsTr("Sound files"), ""],
        "callFlowControl": ["Modules/CallFlowControl.qml", qsTr("Call flow control"), ""],
        "openingHours": ["Modules/OpeningHours.qml", qsTr("Opening hours"), ""],
        "soundFilesCreator": ["Modules/SoundFilesCreator.qml", qsTr("New sound file"), ""],
        "transcriptionSummary": ["Modules/TranscriptionSummary.qml", qsTr("Transcription summary"), ""],
        "exceptionDetails": ["Modules/ExceptionDetails.qml", qsTr("Exception details"), ""]
    })

    // The operator layout keeps these views on screen, or has its own documents.
    readonly property var __fullscreenModules: ({
        "queueDetails": null,
        "callDetails": null,
        "allCallers": null,
        "scheduler": ["FullscreenModules/Scheduler.qml", qsTr("Scheduler"), ""],
        "userDetails": ["FullscreenModules/UserDetails.qml", qsTr("User details"), ""],
        "chatDetails": ["FullscreenModules/Chats.qml", qsTr("Chats"), ""],
        "chats": ["FullscreenModules/Chats.qml", qsTr("Chats"), ""]
    })

    readonly property var __withoutStartDataInFullscreen: [
        "callFlowControl", "soundFiles", "transcriptionSummary", "openingHours", "callFlowControlDetails",
        "userDetails", "webchatHistoryDetails", "company", "chatDetails", "chats"
    ]

    readonly property var __menuModules: ({
        "voicemails": "voicemailsAndRecordings",
        "history": "history",
        "scheduler": "scheduler",
        "sms": "sms",
        "preferences": "preferences",
        "company": "company",
        "automationsAndIntegrations": "automationsAndIntegrations"
    })

    // What a navigation to the name loads: { source, properties, subPage },
    // or null for a name this dashboard does not know.
    function target(name, initData) {
        const row = fullscreen && name in __fullscreenModules ? __fullscreenModules[name] : __modules[name]
        if (!row)
            return null
        const startData = fullscreen && __withoutStartDataInFullscreen.includes(name) ? {} : initData
        const [document, title, subPage] = row
        if (!pendingDocuments.includes(document))
            return { source: "qrc:///ui/" + document, properties: startData, subPage: subPage }
        return {
            source: placeholderSource,
            properties: { objectName: __objectNameOf(document), title: title, initData: startData },
            subPage: subPage
        }
    }

    // The module a side-menu entry opens; empty for entries that open none.
    function menuModule(buttonId) {
        if (fullscreen && buttonId === "chats")
            return "chats"
        return __menuModules[buttonId] ?? ""
    }

    // A module document names itself after its file: Modules/SoundFiles.qml is "soundFiles".
    function __objectNameOf(document) {
        const file = document.substring(document.lastIndexOf("/") + 1, document.length - 4)
        return file.charAt(0).toLowerCase() + file.substring(1)
    }
}

.import zuv.objects 1.0 as ZuvObjects

// Usage events of the views, posted to the platform. Not a library script:
// every view instance that imports it keeps its own time of the last event.
.import zuv.shell 1.0 as Shell
.import zuv.settings 1.0 as Stored

var lastAcceptedMs = 0

function sendDiagnosticsText(text) {
    const now = Date.now()
    if (now - lastAcceptedMs < 1000) {
        ZuvObjects.ZUVLog.debug("Diagnostics", "sendDiagnosticsText called too quickly, aborting call")
        return
    }
    lastAcceptedMs = now
    const shared = Stored.ZUVSettings.selectedUserShared
    if (!shared)
        return
    const prefix = shared.fullscreenMode ? "diagnostic_desktop_rarederave_" : "diagnostic_desktop_"
    Shell.ZUVShell.restAPIManager.sendLog(prefix + text)
}

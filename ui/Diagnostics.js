.import zuv.objects 1.0 as ZuvObjects

// Usage events of the views, posted to the platform. Not a library script:
// every view instance that imports it keeps its own time of the last event.

var lastAcceptedMs = 0

function sendDiagnosticsText(text) {
    const now = Date.now()
    if (now - lastAcceptedMs < 1000) {
        ZuvObjects.ZUVLog.debug("Diagnostics", "sendDiagnosticsText called too quickly, aborting call")
        return
    }
    lastAcceptedMs = now
    const shared = ZUVApplication.settings.selectedUserShared
    if (!shared)
        return
    const prefix = shared.fullscreenMode ? "diagnostic_desktop_rarederave_" : "diagnostic_desktop_"
    ZUVApplication.restAPIManager.sendLog(prefix + text)
}

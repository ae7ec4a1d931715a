import QtQuick
import Components as Components

// The transfer dialog, which also carries out the search bar's transfer
// shortcuts: made by the first such request, which is then handed on to it
// (only it listens to them).
Loader {
    id: transferLoader

    readonly property Components.GlobalSignals __signals: Components.Shell.globalSignals

    // True when this call made the dialog; a request it repeats finds the
    // dialog made and goes no further.
    function __make() {
        if (active)
            return false
        active = true
        return true
    }

    active: false
    source: "qrc:///ui/Modules/Transfer.qml"

    Connections {
        target: transferLoader.__signals
        enabled: !transferLoader.active

        function onTransferRequest(number, showTransferOptions) {
            if (transferLoader.__make())
                transferLoader.__signals.transferRequest(number, showTransferOptions)
        }
        function onStartBlindTransfer() {
            if (transferLoader.__make())
                transferLoader.__signals.startBlindTransfer()
        }
        function onStartAttendantTransfer() {
            if (transferLoader.__make())
                transferLoader.__signals.startAttendantTransfer()
        }
        function onWaitOnUser() {
            if (transferLoader.__make())
                transferLoader.__signals.waitOnUser()
        }
    }
}

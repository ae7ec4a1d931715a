import QtQml

// Requests between views that do not know each other; the one instance is
// the shell's globalSignals.
QtObject {
    // A contact delegate or the main search bar asks the transfer view to transfer.
    signal transferRequest(string number, bool showTransferOptions)
    // The main search bar's transfer commands.
    signal startAttendantTransfer()
    signal startBlindTransfer()
    signal waitOnUser()
    signal switchToContactsList()
    signal requestWebchatDetails()
    // The main search bar hands Tab and Shift+Tab to the visible list.
    signal tabPressed()
    signal backtabPressed()
    signal searchbarAccepted()
    signal activateSearchBar()
    signal requestSearchBarClear()
    signal requestInteractionsTab()
}

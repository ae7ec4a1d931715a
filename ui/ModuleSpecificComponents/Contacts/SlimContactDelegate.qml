import QtQuick

// One full-width entry row of the full-screen grid's slim mode: a wider
// name, no usage events and no search clearing after a call.
ContactCellDelegate {
    nameWidth: contact?.isUser ?? false ? 160 : 320
    reportsUsage: false
}

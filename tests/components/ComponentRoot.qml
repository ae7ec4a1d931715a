import QtQuick
import QtQuick.Controls
import Components

// Stands in for the program's root document: it creates the shared objects
// that document creates once and hands them to the Shell, keeps the ids the
// views reach, and loads a document of cases (or the gallery) inside itself
// so that the loaded document sees those ids as the interface's views do.
Item {
    id: window

    readonly property int openOverlayCount: Shell.openOverlayCount
    property bool forceClose: false
    property bool isClosing: false
    property alias cases: casesLoader.source
    readonly property alias casesItem: casesLoader.item

    signal closing()

    width: 952
    height: 762

    Item {
        id: rootPage
        objectName: "rootPage"
        anchors.fill: parent

        Loader {
            id: casesLoader
            anchors.fill: parent
        }
    }

    // The one instance of each shared object, as the root document holds them.
    GlobalSignals { id: globalSignals }
    GlobalListPopup { id: globalListPopup }
    MessageBox { id: messageBox }
    TextEditor { id: textEditor }
    // The shell's validator, standing in for the root document's.
    RegularExpressionValidator { id: emailValidator; regularExpression: /^[^\s@]+@(?:[A-Za-z0-9-]+\.)+[A-Za-z]{2,}$/ }

    Component.onCompleted: {
        Shell.globalSignals = globalSignals
        Shell.messageBox = messageBox
        Shell.listPopup = globalListPopup
        Shell.textEditor = textEditor
        Shell.closing = Qt.binding(() => window.isClosing)
    }
}

import QtQuick
import QtQuick.Controls
import Components

// Stands in for the program's root document: it creates the shared objects
// that document creates once and hands them to the Shell, and loads a
// document of cases (or the gallery) inside itself, whose cases reach those
// objects by id.
Item {
    id: window

    readonly property int openOverlayCount: Shell.openOverlayCount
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

    Component.onCompleted: {
        Shell.globalSignals = globalSignals
        Shell.messageBox = messageBox
        Shell.listPopup = globalListPopup
        Shell.textEditor = textEditor
        Shell.closing = Qt.binding(() => window.isClosing)
    }
}

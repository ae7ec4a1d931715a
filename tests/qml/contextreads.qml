import QtQuick

// The cases of contextreads.py: the old name in a text, a comment or as a
// part of a longer name passes; a read of it fails, wherever it stands.
Item {
    // ZUVApplication.navigateTo("calls") in a comment
    readonly property string text: "ZUVApplication.serverHost"
    readonly property var longer: ZUVApplicationish
    readonly property string host: ZUVApplication.serverHost // fails
    readonly property bool signedIn: ZUVApplication?.modules?.auth ?? false // fails

    Connections {
        target: ZUVApplication // fails
    }

    Component.onCompleted: {
        /* ZUVApplication.restart() */
        const where = `ZUVApplication`
        ZUVApplication.restart() // fails
    }
}

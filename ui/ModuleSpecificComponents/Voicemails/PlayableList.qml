import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import zuv.utility 1.0
import Components as Components

// What the voicemail and the recordings pages share: the paged list in day
// sections, the search bar with its "remove all", and the player that takes
// the search bar's place while it plays a row's audio.
ColumnLayout {
    id: playableList

    // The list's paging manager: allRowsCount, searchText, requestNextRows()
    // and qmlRemoveAll().
    property var manager: null
    property alias model: rows.model
    property alias delegate: rows.delegate
    property bool removeAllVisible: true
    property string removeAllQuestion: ""
    // The name the save dialog offers.
    property string saveFileName: "audio.wav"
    readonly property alias list: rows
    readonly property alias searchBar: searchBar
    readonly property alias player: player
    readonly property alias saveDialog: saveDialog
    readonly property int totalRows: manager?.allRowsCount ?? 0

    // The item whose audio is saved to the file the dialog asks for.
    property var __saveItem: null

    // The first file that the item's next download finishes with autoplay
    // plays here.
    function playFrom(item) {
        autoplayListener.target = item
    }

    // The dialog opens in the user's download folder with a name to save under.
    function saveFrom(item) {
        __saveItem = item
        const folder = ZUVUtility.downloadFolder()
        saveDialog.currentFolder = folder
        saveDialog.selectedFile = folder + "/" + saveFileName
        saveDialog.open()
    }

    function __askRemoveAll() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"), removeAllQuestion, true, true, removeAllAnswer)
    }

    spacing: 4

    Connections {
        id: autoplayListener
        target: null
        ignoreUnknownSignals: true

        function onDownloadFinished(autoplay, fileName) {
            if (!autoplay)
                return
            autoplayListener.target = null
            player.fileName = fileName
            player.visible = true
            player.play(fileName)
        }
    }

    Connections {
        id: removeAllAnswer
        target: null
        enabled: false

        function onOkClicked() {
            playableList.manager?.qmlRemoveAll()
        }
    }

    // Set on the footer the list made, which cannot read this document.
    Binding {
        target: rows.footerItem
        property: "loading"
        value: rows.count < playableList.totalRows
    }

    Components.AnimatedListView {
        id: rows
        objectName: "rows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        headerPositioning: ListView.OverlayHeader
        header: Components.MoveTopButton {}

        section.property: "listItem.sectionName"
        section.delegate: SectionDelegate {
            width: ListView.view.width
        }

        footer: Components.PagingFooter {
            width: ListView.view.width
        }

        // A page already on its way makes the request do nothing.
        onAtYEndChanged: {
            if (atYEnd && count > 0)
                playableList.manager?.requestNextRows()
        }
    }

    Components.SearchBar {
        id: searchBar
        objectName: "searchBar"
        Layout.fillWidth: true
        visible: !player.visible
        removeAllVisible: playableList.removeAllVisible
        // The text as typed before the page was last unloaded.
        Component.onCompleted: text = playableList.manager?.searchText ?? ""
        onTextChanged: {
            if (playableList.manager)
                playableList.manager.searchText = text
        }
        onRemoveAllClicked: playableList.__askRemoveAll()
    }

    Components.Player {
        id: player
        objectName: "player"
        Layout.fillWidth: true
        visible: false
        onClose: visible = false
    }

    FileDialog {
        id: saveDialog
        objectName: "saveDialog"
        title: qsTr("Set a file name")
        fileMode: FileDialog.SaveFile
        acceptLabel: qsTr("Save")
        defaultSuffix: "wav"
        nameFilters: [qsTr("Sound file (*.wav)")]
        onAccepted: {
            const item = playableList.__saveItem
            playableList.__saveItem = null
            if (!item)
                return
            item.downloading = true
            item.download(false, selectedFile)
        }
        onRejected: playableList.__saveItem = null
    }
}

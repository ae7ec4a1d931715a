import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import ModuleSpecificComponents.Webchat as Webchat
import zuv.contactcentre

// The messages of one ended web chat, newest at the bottom, with what the
// visitor typed into the chat form above them. Older messages load as the
// user scrolls up.
Components.Module {
    id: webchatHistoryDetails

    readonly property ZUVWebchatHistory history: ZUVContactCentre.selectedWebchatSessionHistory as ZUVWebchatHistory
    readonly property alias messagesView: messagesView
    readonly property alias chatMessagesUpdateTimer: chatMessagesUpdateTimer

    signal close()

    // Asks the row for its next page; the row ignores the call while loading
    // and once its last page was short.
    function __loadMore() {
        if (history)
            history.getMoreEvents()
    }

    objectName: "webchatHistoryDetails"
    title: qsTr("Livechat History")

    header: Components.ModuleHeaderBar {
        title: webchatHistoryDetails.title
        onBackClicked: webchatHistoryDetails.close()
    }

    Binding {
        target: messagesView.footerItem
        property: "loading"
        value: (webchatHistoryDetails.history?.haveMore ?? false) && (webchatHistoryDetails.history?.isLoading ?? false)
    }

    content: ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Webchat.WebchatDetailsHeader {
            objectName: "webchatDetailsHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            history: webchatHistoryDetails.history
        }

        Components.VerticalLine {
            Layout.fillWidth: true
        }

        Components.AnimatedListView {
            id: messagesView
            objectName: "messagesView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            focus: true
            // Bottom up: the first row, the newest message, sits at the bottom.
            verticalLayoutDirection: ListView.BottomToTop
            spacing: 8
            cacheBuffer: Math.max(0, Math.round(height * 1.5))
            keyNavigationWraps: true
            boundsBehavior: Flickable.StopAtBounds
            model: webchatHistoryDetails.history?.messages ?? null

            delegate: Webchat.MessageDelegate {
                required property ZUVWebchatMessage listItem

                width: ListView.view.width
                message: listItem
                readOnly: true
                enableDeliveryStatusCheck: false
            }

            // Drawn at the top of the bottom-up list, over the oldest message.
            footer: Item {
                id: footerBox

                // Set from outside: the footer cannot read this document.
                property bool loading: false

                width: ListView.view.width
                height: 48

                Text {
                    objectName: "footerText"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    font.family: Fonts.regular
                    font.pixelSize: 12
                    color: CurrentStyle.object.listDelegate.textNormalColor
                    opacity: 0.6
                    text: footerBox.loading ? qsTr("Loading...") : qsTr("No more data")
                }
            }

            // A newly selected chat loads its first page.
            onModelChanged: {
                currentIndex = -1
                webchatHistoryDetails.__loadMore()
            }
            // The top is the oldest loaded message.
            function loadAtTop() {
                if (atYBeginning && count > 0)
                    webchatHistoryDetails.__loadMore()
            }

            onAtYBeginningChanged: loadAtTop()

            Keys.onPressed: event => {
                if (!(event.modifiers & Qt.ControlModifier))
                    return
                if (event.key === Qt.Key_Home) {
                    messagesView.positionViewAtBeginning()
                    event.accepted = true
                } else if (event.key === Qt.Key_End) {
                    messagesView.positionViewAtEnd()
                    event.accepted = true
                }
            }
        }
    }

    // A page that does not fill the view leaves the top in sight: the next
    // one follows, as long as pages bring messages (a failed request ends it).
    Connections {
        target: webchatHistoryDetails.history

        property int messagesBeforePage: 0

        function onIsLoadingChanged() {
            if (webchatHistoryDetails.history.isLoading) {
                messagesBeforePage = messagesView.count
                return
            }
            if (messagesView.count <= messagesBeforePage)
                return
            // The rows of the page take their places first.
            messagesView.forceLayout()
            messagesView.loadAtTop()
        }
    }

    // A message's time leaves out the date on its own day only: the texts follow the clock.
    Timer {
        id: chatMessagesUpdateTimer
        objectName: "chatMessagesUpdateTimer"
        interval: 3600 * 1000
        repeat: true
        running: true
        // Every message, not only the rows on screen: a row made later reads the stored text.
        onTriggered: {
            const messages = webchatHistoryDetails.history?.messages ?? null
            for (let i = 0; messages && i < messages.count; ++i)
                messages.qmlGetByIndex(i)?.updateMessageCreatedWhenText()
        }
    }
}

import QtQuick
import zuv.ai

// Under the latest message of the assistant's conversation: the
// confirmation card, then the follow-up chips. Made outside the panel's
// document: Qt 6.4 makes a list's footer in a context of its own, which a
// component bound to its document refuses. The panel sets assistant.
Component {
    Column {
        id: panelFooter

        property ZUVAssistant assistant: null
        readonly property alias confirmation: confirmation
        readonly property alias followups: followups

        width: ListView.view.width
        spacing: 12
        topPadding: 12

        ToolConfirmation {
            id: confirmation
            width: panelFooter.width
            assistant: panelFooter.assistant
        }
        Followups {
            id: followups
            width: panelFooter.width
            assistant: panelFooter.assistant
        }
    }
}

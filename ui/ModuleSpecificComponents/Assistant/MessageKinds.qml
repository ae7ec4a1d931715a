import QtQuick
import zuv.enums 1.0
import ModuleSpecificComponents.Chats.MessageWidgets as MessageWidgets

// What draws each type of the assistant's messages, made outside the panel's
// document: Qt 6.4's Loader refuses a component bound to its document.
QtObject {
    readonly property Component __text: MessageDelegate {}
    readonly property Component __stats: MessageWidgets.StatsMessage {}
    readonly property Component __bars: MessageWidgets.BarsMessage {}

    // Follow-ups and invalid messages draw nothing.
    function of(type: int): Component {
        switch (type) {
        case ChatMessageType.Text: return __text
        case ChatMessageType.Stats: return __stats
        case ChatMessageType.Bars: return __bars
        default: return null
        }
    }
}

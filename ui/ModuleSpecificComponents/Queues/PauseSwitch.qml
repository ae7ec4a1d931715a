import QtQuick
import zuv.contactcentre
import Components as Components

// The pause switch of an agent. It turns over at once when clicked and shows
// the agent's state again right after; the state itself changes only with
// the next queue event, since the pause request has no reply handling.
// Pausing the queue's last available agent asks first.
Components.Switcher {
    id: pauseSwitch

    property ZUVQueueMember member: null
    property ZUVQueue queue: null

    function __showState() {
        checked = Qt.binding(() => pauseSwitch.member?.active ?? false)
    }

    function __toggle() {
        if (!member)
            return __showState()
        if (!member.paused && (queue?.memberAvailable ?? 0) === 1) {
            const box = Components.Shell.madeMessageBox()
            if (!box)
                return __showState()
            lastAgentAnswer.target = box
            box.show(qsTr("Warning"), qsTr("There will be no available agents in the queue if you proceed."),
                     true, true, lastAgentAnswer)
            return
        }
        if (member.paused)
            member.resume()
        else
            member.pause()
        __showState()
    }

    checked: member?.active ?? false
    onClicked: __toggle()

    Connections {
        id: lastAgentAnswer

        enabled: false
        ignoreUnknownSignals: true

        function onOkClicked() {
            pauseSwitch.member?.pause()
            pauseSwitch.__showState()
        }

        function onCancelClicked() {
            pauseSwitch.__showState()
        }
    }
}

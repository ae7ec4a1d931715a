import QtQuick
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts

// The entry's next planned presence and when it starts; hidden when none
// is planned, when it is the one in effect, or while a profile is forced.
PresenceRow {
    id: nextEvent

    property ZUVContact entry: null
    property bool hidden: false
    readonly property ZUVSchedule schedule: entry?.nextEvent ?? null
    property string __start: ""

    function __refresh() {
        if (!schedule) {
            __start = ""
            return
        }
        const now = new Date()
        const start = schedule.start
        __start = start.toDateString() === now.toDateString() ? ZUVUtility.formatDate(start, "hh:mm")
                                                              : ZUVUtility.formatDate(start, "d MMM hh:mm")
    }

    visible: !hidden && !!entry && entry.isUser && !!schedule && schedule.id !== (entry.activeSchedule?.id ?? "")
             && entry.selectedProfileType !== ProfileType.Forced
    iconSource: schedule?.icon?.cacheUrl ?? ""
    iconColor: schedule?.color?.hex ?? "#FF0000"
    name: schedule ? (schedule.name !== "" ? schedule.name : (schedule.profile?.name ?? "")) : ""
    timeText: __start === "" ? "" : " " + __start
    tip: qsTr("Next profile: ") + (schedule?.name ?? "")

    onScheduleChanged: __refresh()
    Component.onCompleted: __refresh()

    Connections {
        target: nextEvent.schedule
        function onSecondsToStartChanged() { nextEvent.__refresh() }
    }
}

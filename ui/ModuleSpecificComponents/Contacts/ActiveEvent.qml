import QtQuick
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts

// The entry's current presence: the schedule in effect with its end, unless
// a forced profile overrides it; otherwise the selected profile.
PresenceRow {
    id: activeEvent

    property ZUVContact entry: null
    readonly property ZUVSchedule schedule: entry && entry.selectedProfileType !== ProfileType.Forced
                                            ? entry.activeSchedule : null
    readonly property ZUVProfile profile: entry?.selectedProfile ?? null

    function __time(moment) {
        const now = new Date()
        return moment.toDateString() === now.toDateString() ? ZUVUtility.formatDate(moment, "hh:mm")
                                                            : ZUVUtility.formatDate(moment, "d MMM hh:mm")
    }

    iconSource: schedule ? (schedule.icon?.cacheUrl ?? "") : (profile?.icon?.cacheUrl ?? "")
    iconColor: schedule ? (schedule.color?.hex ?? "#FF0000") : (profile?.color ?? "")
    name: schedule ? schedule.name : (profile?.name ?? "")
    timeText: schedule ? " " + qsTr("ends") + " " + __time(schedule.currentEnd) : ""
    tip: qsTr("Current profile: ") + name
}

import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.contacts

// A user's profiles, then how long the chosen one stays: "Always" forces
// it; an end time books a one-off schedule until then. Shown in the
// profiles drop-down and in the side menu's profile area.
StackLayout {
    id: profileChooser

    property alias model: profileList.model
    // Where one-off schedules are booked.
    property ZUVScheduler scheduler: ZUVDirectory.schedulerManager
    readonly property alias count: profileList.count
    readonly property real endTimeHeight: endTimeChooser.implicitHeight

    // A choice was carried out.
    signal finished()
    signal cancelClicked()

    // Back to the list.
    function reset() {
        currentIndex = 0
    }

    function __accept(endDate) {
        const chosen = profileList.checkedProfile
        finished()
        reset()
        if (!chosen)
            return
        if (endDate === null)
            chosen.activate()
        else
            scheduler.qmlCreateSchedule(chosen, new Date(), endDate, new Date(NaN), "no-repeat", 0, chosen.name)
    }

    ProfileList {
        id: profileList

        objectName: "profileChooserList"
        onClicked: profileChooser.currentIndex = 1
        onCancelClicked: profileChooser.cancelClicked()
    }

    EndTimeChooser {
        id: endTimeChooser

        objectName: "profileChooserEndTime"
        checkedProfile: profileList.checkedProfile
        onAccepted: endDate => profileChooser.__accept(endDate)
    }
}

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import com.scheduler 1.0

// The profiles of the selected entry in a drop-down: a click chooses a
// profile, then how long it stays. "Always" forces it; an end time books a
// one-off schedule until then.
Controls.Popup {
    id: profilesPopup

    property var model: (ZUVApplication.models.selectedContact as ZUVContact)?.profiles ?? null
    // Where one-off schedules are booked.
    property ZUVScheduler scheduler: ZUVApplication.modules.scheduler
    readonly property int rowHeight: 48
    readonly property QtObject __style: CurrentStyle.object.menuPopupForLightBackground

    function __accept(endDate) {
        const chosen = profileList.checkedProfile
        close()
        if (!chosen)
            return
        if (endDate === null)
            chosen.activate()
        else
            scheduler.qmlCreateSchedule(chosen, new Date(), endDate, new Date(NaN), "no-repeat", 0, chosen.name)
    }

    width: 150
    padding: 1
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnReleaseOutside
    focus: true

    onClosed: pages.currentIndex = 0

    background: Rectangle {
        color: profilesPopup.__style.backgroundColor
        border.color: profilesPopup.__style.borderColor
        radius: 8
    }

    contentHeight: pages.currentIndex === 0 ? Math.min(profileList.count, 7) * rowHeight
                                            : endTimeChooser.implicitHeight

    StackLayout {
        id: pages

        anchors.fill: parent

        ProfileList {
            id: profileList

            objectName: "profilesPopupList"
            model: profilesPopup.model
            onClicked: pages.currentIndex = 1
            onCancelClicked: profilesPopup.close()
        }

        EndTimeChooser {
            id: endTimeChooser

            objectName: "profilesPopupEndTime"
            checkedProfile: profileList.checkedProfile
            onAccepted: endDate => profilesPopup.__accept(endDate)
        }
    }
}

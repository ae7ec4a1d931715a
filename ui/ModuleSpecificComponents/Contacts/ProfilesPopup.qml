import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.objects 1.0
import zuv.contacts

// The profiles of the selected entry in a drop-down: a click chooses a
// profile, then how long it stays.
Controls.Popup {
    id: profilesPopup

    property var model: (ZUVDirectory.selectedContact as ZUVContact)?.profiles ?? null
    // Where one-off schedules are booked.
    property ZUVScheduler scheduler: ZUVDirectory.schedulerManager
    readonly property int rowHeight: 48
    readonly property MenuPopupStyle __style: CurrentStyle.object.menuPopupForLightBackground

    width: 150
    padding: 1
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnReleaseOutside
    focus: true

    onClosed: profileChooser.reset()

    background: Rectangle {
        color: profilesPopup.__style.backgroundColor
        border.color: profilesPopup.__style.borderColor
        radius: 8
    }

    contentHeight: profileChooser.currentIndex === 0 ? Math.min(profileChooser.count, 7) * rowHeight
                                                     : profileChooser.endTimeHeight

    ProfileChooser {
        id: profileChooser

        anchors.fill: parent
        model: profilesPopup.model
        scheduler: profilesPopup.scheduler
        onFinished: profilesPopup.close()
        onCancelClicked: profilesPopup.close()
    }
}

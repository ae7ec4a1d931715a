pragma ComponentBehavior: Bound

import QtQuick
import Styles
import zuv.objects 1.0
import zuv.contacts

// A plain list to pick a profile from (the schedule editor): a click checks
// a copy of the profile; when checkable, its row stays pressed.
ListView {
    id: profileSelector

    property bool checkable: false
    property ZUVProfile checkedProfile: null

    signal clicked(ZUVProfile profile)

    function __check(profile) {
        const index = ZUVDirectory.profiles.findIndex(profile.id)
        if (index < 0)
            return
        checkedProfile = ZUVDirectory.profiles.copyAt(index) as ZUVProfile
        clicked(checkedProfile)
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds

    delegate: ProfileSelectorRow {
        width: profileSelector.width
        checked: profileSelector.checkable && !!profileSelector.checkedProfile
                 && profileSelector.checkedProfile.id === (listItem?.id ?? "")
        onRowClicked: profile => profileSelector.__check(profile)
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import Styles
import zuv.enums 1.0
import zuv.objects 1.0
import zuv.contacts

// The profiles of one user, one row each; the row of the profile in effect
// names how it came to be (default, forced, scheduled) and, while hovered,
// offers to end it. Clicking a row checks a copy of its profile.
ListView {
    id: profileList

    property ZUVProfile checkedProfile: null
    // The user whose profiles are listed: the own user for their own list.
    readonly property ZUVContact owner: (model === ZUVDirectory.ownProfiles
                                         ? ZUVDirectory.ownUser
                                         : ZUVDirectory.selectedContact) as ZUVContact

    signal clicked(ZUVProfile profile)
    signal cancelClicked()

    function __check(profile) {
        const index = ZUVDirectory.profiles.findIndex(profile.id)
        if (index < 0)
            return
        checkedProfile = ZUVDirectory.profiles.copyAt(index) as ZUVProfile
        clicked(checkedProfile)
    }

    function __cancel() {
        const current = owner?.selectedProfile
        if (!current)
            return
        if (owner.selectedProfileType === ProfileType.Scheduled)
            current.cancel(owner.selectedProfileScheduleId)
        else if (owner.selectedProfileType === ProfileType.Forced
                 || owner.selectedProfileType === ProfileType.Default)
            current.cancel("")
        else
            cancelClicked()
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    keyNavigationEnabled: true

    delegate: ProfileListRow {
        width: profileList.width
        owner: profileList.owner
        onRowClicked: profile => profileList.__check(profile)
        onCancelRequested: profileList.__cancel()
    }
}

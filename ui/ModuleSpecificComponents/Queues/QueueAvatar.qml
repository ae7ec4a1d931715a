import QtQuick
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import ModuleSpecificComponents.Contacts as Contacts
import zuv.contacts

// The initials of a queue; the frame takes the answer colour while the user
// is an active agent of the queue.
Contacts.Avatar {
    id: queueAvatar

    property ZUVQueue queue: null
    readonly property bool ownActive: queue?.ownMember?.active ?? false

    initials: ZUVAvatarTone.initials(queue?.name ?? "")
    cursorShape: Qt.ArrowCursor
    style: AvatarStyle {
        frameBackgroundColor: CurrentStyle.object.avatar.frameBackgroundColor
        frameBorderColor: queueAvatar.ownActive ? CurrentStyle.object.basics.answerColor
                                                : CurrentStyle.object.avatar.frameBorderColor
    }
}

import QtQuick
import Styles

// The cases of qmllintgate.py: a member of a style group passes when the
// style module declares it; every other member that does not resolve fails,
// and so does an unknown type.
Item {
    id: fixture

    property QtObject style: CurrentStyle.object.label
    property QtObject __headerStyle: CurrentStyle.object.label
    property QtObject record: null

    property color declared: style.textNormalColor
    property color throughAnId: fixture.__headerStyle.textNormalColor
    property color misspelt: style.textNormalColour // fails
    property color notAStyle: record.textNormalColor // fails

    Textt {} // fails
}

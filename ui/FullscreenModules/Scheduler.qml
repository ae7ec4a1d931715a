import QtQuick
import QtQuick.Controls as Controls
import Components as Components
import Modules as Modules

// The calendar module in full-screen mode: 700 pixels high, scrolled when
// the window is lower. It carries the module's name and title, so that the
// dashboard and the side menu know which module shows.
Components.Module {
    id: schedulerWrapper

    property bool initCurrent: false

    objectName: "scheduler"
    title: calendar.title

    content: Controls.ScrollView {
        objectName: "schedulerWrapper"
        anchors.fill: parent
        contentWidth: availableWidth
        contentHeight: 700

        Modules.Scheduler {
            id: calendar
            objectName: "schedulerCalendar"
            width: schedulerWrapper.width
            height: 700
            initCurrent: schedulerWrapper.initCurrent
        }
    }
}

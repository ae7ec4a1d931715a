import QtQuick
import QtQuick.Controls as Controls
import Styles
import ModuleSpecificComponents.AppWindow.AppMenu
import zuv.settings

// The search bar's call-settings menu: four pages side by side that only
// the menu itself moves between; it opens on the first page again.
Controls.Popup {
    id: appMenu

    // The colours of every other menu, so that both themes reach it.
    property PopupListStyle style: CurrentStyle.object.popupListForLightBackground
    readonly property alias currentPage: __pages.currentIndex

    readonly property bool __animated: ZUVSettings.selectedUserShared.enableAnimations ?? false
    readonly property Item __currentPageItem: __pages.currentItem
    readonly property real __maxHeight: {
        const overlay = Controls.Overlay.overlay
        if (!overlay || !parent)
            return 0
        return overlay.height - parent.mapToItem(overlay, 0, y).y - 20
    }

    function showPage(page) {
        __pages.currentIndex = page
    }

    objectName: "appMenu"
    // Under the right end of what holds it.
    x: parent ? parent.width - width - 10 : 0
    y: parent ? parent.height + 10 : 0
    width: 300
    padding: 1
    height: Math.min((__currentPageItem ? __currentPageItem.implicitHeight : 0) + 20, Math.max(0, __maxHeight))
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnReleaseOutside
    onClosed: showPage(0)

    Behavior on height {
        enabled: appMenu.__animated
        NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
    }

    background: Rectangle {
        radius: appMenu.style.popupStyle.radius
        color: appMenu.style.popupStyle.backgroundColor
        border.width: 1
        border.color: appMenu.style.popupStyle.borderColor
    }

    // Scrolls a page taller than the room below the search bar.
    Flickable {
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: (appMenu.__currentPageItem ? appMenu.__currentPageItem.implicitHeight : 0) + 20
        boundsBehavior: Flickable.StopAtBounds

        Controls.SwipeView {
            id: __pages
            x: 10
            y: 10
            width: parent.width - 20
            height: appMenu.__currentPageItem ? appMenu.__currentPageItem.implicitHeight : 0
            interactive: false
            clip: true

            Menu {
                onPageRequested: (page) => appMenu.showPage(page)
            }

            PhoneDevicesSelector {
                onPageRequested: (page) => appMenu.showPage(page)
                onClose: appMenu.close()
            }

            OutgoingNumbersSelector {
                onPageRequested: (page) => appMenu.showPage(page)
                onClose: appMenu.close()
                onNumberChosen: (number) => {
                    __displayTime.number = number
                    appMenu.showPage(3)
                }
            }

            DisplayTimeSelector {
                id: __displayTime
                onPageRequested: (page) => appMenu.showPage(page)
                onClose: appMenu.close()
            }
        }
    }
}

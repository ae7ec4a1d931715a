import QtQuick
import QtQuick.Controls as Controls
import Styles
import Components as Components
import ModuleSpecificComponents.Guides as Guides
import zuv.settings

// The first-run tutorial: seven illustrated steps. However it is closed, it
// counts as seen and starts again at the first step next time.
Components.Popup {
    id: guides

    readonly property var pages: [
        { title: qsTr("Welcome"),
          text: qsTr("Welcome!! This quick guide will take you through the basic features of the application."),
          image: "01_welcome.png" },
        { title: qsTr("Search Bar"),
          text: qsTr("Use this field to filter contacts or queue lists. You can also type a number and hit Enter to make a call."),
          image: "02_searchbar.png" },
        { title: qsTr("Active Call Features"),
          text: qsTr("On an active call you can use the call tab to jump to a more advanced view. Features such as dialpad, call recording and number history can be found here."),
          image: "03_active_call.png" },
        { title: qsTr("Transfer by Button"),
          text: qsTr("Press the transfer button placed next to each user or Queue. Then choose whether the call is transferred directly or attended."),
          image: "04_transfer_button.png" },
        { title: qsTr("Contacts List"),
          text: qsTr("In the Contacts list, press on a user to show more options. Functions include start chat, add to favourites, show contact information and more."),
          image: "05_contacts.png" },
        { title: qsTr("User Settings"),
          text: qsTr("Your avatar and current profile is located in the top left corner. Click it to access your settings and preferences."),
          image: "06_settings.png" },
        { title: qsTr("Profiles"),
          text: qsTr("Edit user info or set a different profile. Select the profile of your choice and for how long the setting applies. To reset a profile, hover over it and click the X."),
          image: "07_profiles.png" }
    ]
    readonly property alias currentIndex: swipeView.currentIndex
    readonly property bool __lastPage: swipeView.currentIndex === pages.length - 1

    function __markViewed() {
        const shared = ZUVSettings.selectedUserShared
        if (shared)
            shared.tutorialViewed = true
    }

    objectName: "guides"
    title: qsTr("STEP %1 of %2").arg(swipeView.currentIndex + 1).arg(pages.length)

    onClosed: {
        swipeView.setCurrentIndex(0)
        __markViewed()
    }

    Item {
        implicitWidth: 440
        implicitHeight: 440

        Controls.SwipeView {
            id: swipeView
            objectName: "pages"
            width: parent.width
            anchors.top: parent.top
            anchors.bottom: buttonRow.top
            anchors.bottomMargin: 10
            clip: true

            Repeater {
                model: guides.pages

                Guides.Page {
                    required property var modelData

                    title: modelData.title
                    text: modelData.text
                    image: modelData.image && guides.visible ? "qrc:///ui/Images/guide/" + modelData.image : ""
                }
            }
        }

        Item {
            id: buttonRow
            anchors.bottom: parent.bottom
            width: parent.width
            height: 36

            Components.RectButton {
                objectName: "backButton"
                visible: swipeView.currentIndex > 0
                style: CurrentStyle.object.button3
                text: qsTr("Back")
                onClicked: swipeView.decrementCurrentIndex()
            }

            Components.PageIndicator {
                anchors.centerIn: parent
                count: swipeView.count
                currentIndex: swipeView.currentIndex
            }

            Components.RectButton {
                objectName: "nextButton"
                anchors.right: parent.right
                style: CurrentStyle.object.button3
                text: guides.__lastPage ? qsTr("Finish") : qsTr("Next")
                onClicked: {
                    if (!guides.__lastPage) {
                        swipeView.incrementCurrentIndex()
                        return
                    }
                    guides.__markViewed()
                    guides.hide()
                }
            }
        }
    }
}

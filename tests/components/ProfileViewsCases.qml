import QtQuick
import QtTest
import zuv.objects 1.0
import zuv.utility 1.0
import Modules as Modules
import FullscreenModules as FullscreenModules
import ModuleSpecificComponents.Contacts as Contacts
import zuv.shell
import zuv.settings
import zuv.contacts

Item {
    id: cases

    Component {
        id: popupComponent
        Contacts.ProfilesPopup { x: 20; y: 20 }
    }

    Component {
        id: detailsComponent
        Modules.UserDetails { width: 600; height: 700 }
    }

    Component {
        id: pageComponent
        FullscreenModules.UserDetails { width: 900; height: 700 }
    }

    Component {
        id: selectorComponent
        Contacts.AvatarsSelector {}
    }

    SignalSpy { id: uploadFailures; target: ZUVDirectory.userDetailsManager; signalName: "avatarUploadFailed" }
    SignalSpy { id: removalFailures; target: ZUVDirectory.userDetailsManager; signalName: "contactRemovalFailed" }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    TestCase {
        name: "ProfileViews"
        when: windowShown

        // A colleague with a plain profile and a lunch profile made from a
        // template, whose calendar takes one-off schedules.
        function colleague(extra) {
            return directoryViewsFixture.addEntry(Object.assign({
                id: "7", name: "Ada", surname: "Lovelace", extension: "107",
                pbx_profile_type: "Default", default_pbx_profile_id: "p70",
                profiles: [
                    { id: "p70", name: "Available", pbx_user_id: "7", system: "available" },
                    { id: "p74", name: "Lunch", pbx_user_id: "7", pbx_profile_type_id: "4",
                      profile_template_profile_id: "t4",
                      pbx_calendar: [{ pbx_calendar_id: "c2", origin: "api" }] }
                ]
            }, extra ?? {}), true)
        }

        function init() {
            ZUVSettings.selectedUserShared.enableAnimations = false
        }

        function cleanup() {
            directoryViewsFixture.clear()
            uploadFailures.clear()
            removalFailures.clear()
            ZUVDirectory.searchText = ""
        }

        // What the views asked the platform to do (the scheduler also reads
        // the selected entry's profiles).
        function posts() {
            return directoryViewsFixture.requests.filter(request => request.startsWith("POST"))
        }

        function openPopup() {
            const popup = createTemporaryObject(popupComponent, cases,
                                                { scheduler: directoryViewsFixture.scheduler })
            popup.open()
            tryCompare(popup, "opened", true)
            return popup
        }

        function chooseLunch(popup) {
            tryVerify(() => findChild(popup.contentItem, "profileRow_p74"))
            mouseClick(findChild(popup.contentItem, "profileRow_p74"))
            const chooser = findChild(popup.contentItem, "profileChooserEndTime")
            tryCompare(chooser, "visible", true)
            // Rows are clicked where the column has placed them.
            tryVerify(() => findChild(chooser, "endTime_1")?.y > 0)
            waitForRendering(chooser)
            return chooser
        }

        function test_popupListsProfiles() {
            directoryViewsFixture.select(colleague())
            const popup = openPopup()
            const list = findChild(popup.contentItem, "profileChooserList")
            compare(list.count, 2)
            verify(findChild(popup.contentItem, "profileRow_p70").isCurrent)
            // The profile in effect by default cannot be ended.
            mouseMove(findChild(popup.contentItem, "profileRow_p70"))
            verify(!findChild(findChild(popup.contentItem, "profileRow_p70"), "cancelProfile").visible)
        }

        // The lunch's fixed end ("until 13:00" before half past twelve)
        // books a one-off schedule in the profile's calendar until then.
        function test_fixedEndSendsOneOffSchedule() {
            directoryViewsFixture.select(colleague())
            const popup = openPopup()
            const chooser = chooseLunch(popup)
            compare(chooser.proposals.length, 3)
            const fixed = chooser.proposals[2]
            verify(fixed.text.startsWith("Until"))
            mouseClick(findChild(chooser, "endTime_2"))
            tryCompare(popup, "visible", false)
            const end = fixed.end.toISOString().replace(".000Z", "Z").replace(/:/g, "%3A")
            tryVerify(() => posts().length === 1)
            const request = posts()[0]
            verify(request.startsWith("POST /calendar/c2/schedule start="), request)
            verify(request.includes("&end=" + end + "&repeat_every=0&repeat=no-repeat&name="), request)
        }

        function test_alwaysForcesTheProfile() {
            directoryViewsFixture.select(colleague())
            const popup = openPopup()
            const chooser = chooseLunch(popup)
            mouseClick(findChild(chooser, "endTime_0"))
            tryVerify(() => posts().length === 1)
            compare(posts()[0], "POST /user/7/profile/p74")
        }

        function test_customEndNeedsAFutureTime() {
            directoryViewsFixture.select(colleague())
            const chooser = chooseLunch(openPopup())
            mouseClick(findChild(chooser, "endTimeCustom"))
            const done = findChild(chooser, "customDone")
            const hour = findChild(chooser, "hourDropdown")
            const now = new Date()
            hour.setValue(now.getHours() === 0 ? 0 : now.getHours() - 1)
            if (now.getHours() > 0)
                verify(!done.enabled)
            hour.setValue(23)
            findChild(chooser, "minuteDropdown").setValue(59)
            if (now.getHours() < 23)
                verify(done.enabled)
        }

        // Without the rights the buttons that could not act are not offered.
        function test_buttonsFollowRights_data() {
            return [
                { tag: "colleague, no right to change profiles", user: true, extra: {},
                  profileButton: false, remove: false, edit: false },
                { tag: "common contact, no rights on common contacts", user: false, extra: {},
                  profileButton: false, remove: false, edit: false },
                { tag: "own contact", user: false, extra: { pbx_user_id: "1", creator_pbx_user_id: "1" },
                  profileButton: false, remove: true, edit: true },
                { tag: "own contact from exchange", user: false, extra: { pbx_user_id: "1", creator_pbx_user_id: "1", origin: "exchange" },
                  profileButton: false, remove: false, edit: false }
            ]
        }

        function test_buttonsFollowRights(data) {
            const own = directoryViewsFixture.addEntry({ id: "1", name: "Me" }, true)
            directoryViewsFixture.makeOwnUser(own)
            const entry = data.user ? colleague(data.extra)
                                    : directoryViewsFixture.addEntry(Object.assign({ id: "c5", name: "Bob" },
                                                                                   data.extra), false)
            directoryViewsFixture.select(entry)
            const details = createTemporaryObject(detailsComponent, cases)
            waitForRendering(details)
            compare(details.title, "User details")
            compare(findChild(details, "profileButton").visible, data.profileButton)
            compare(findChild(details, "removeContact").visible, data.remove)
            compare(findChild(details, "editContact").visible, data.edit)
            verify(!findChild(details, "avatarSettings").visible)
        }

        // The view closes only once the platform removed the contact; a
        // refused removal keeps it and the contact.
        function test_removalClosesOnlyWhenDone() {
            directoryViewsFixture.makeOwnUser(directoryViewsFixture.addEntry({ id: "1", name: "Me" }, true))
            const entry = directoryViewsFixture.addEntry({ id: "c5", name: "Bob", pbx_user_id: "1",
                                                           creator_pbx_user_id: "1" }, false)
            directoryViewsFixture.select(entry)
            const details = createTemporaryObject(detailsComponent, cases)
            const closed = createTemporaryObject(signalSpyComponent, cases, { target: details, signalName: "close" })
            verify(findChild(details, "removeContact").visible)

            directoryViewsFixture.setReply("DELETE /contact/c5", 500)
            ZUVDirectory.userDetailsManager.qmlRemoveContact(entry)
            tryCompare(removalFailures, "count", 1)
            compare(closed.count, 0)
            compare(details.entry, entry)

            directoryViewsFixture.setReply("DELETE /contact/c5", 200)
            ZUVDirectory.userDetailsManager.qmlRemoveContact(entry)
            tryCompare(closed, "count", 1)
            compare(removalFailures.count, 1)
        }

        // The own user edits: the add button waits for a phone number.
        function test_ownUserEdits() {
            const own = colleague()
            directoryViewsFixture.makeOwnUser(own)
            directoryViewsFixture.select(own)
            const details = createTemporaryObject(detailsComponent, cases)
            waitForRendering(details)
            compare(details.title, "User editor")
            verify(findChild(details, "avatarSettings").visible)
            const numbers = findChild(details, "numbersCard")
            const add = findChild(numbers, "addValue")
            verify(!add.enabled)
            findChild(numbers, "newValue").text = "not a number"
            verify(!add.enabled)
            findChild(numbers, "newValue").text = "+46701234567"
            verify(add.enabled)
        }

        // The chooser's add cell opens the file dialog; a chosen file goes
        // to the editor's upload.
        function test_avatarChooserUploads() {
            const own = colleague()
            directoryViewsFixture.makeOwnUser(own)
            directoryViewsFixture.select(own)
            const details = createTemporaryObject(detailsComponent, cases)
            waitForRendering(details)
            mouseClick(findChild(details, "avatarSettings"))
            const selector = findChild(cases.Window.contentItem, "avatarsSelector")
            verify(selector)
            verify(!selector.readOnly)
            tryVerify(() => findChild(selector, "addAvatar").visible)
            const add = findChild(selector, "addAvatar")
            add.forceActiveFocus()
            keyClick(Qt.Key_Space)
            tryCompare(selector.fileDialog, "visible", true)
            // A file that is no picture: the editor refuses it and says so.
            const notAPicture = Qt.resolvedUrl("ProfileViewsCases.qml")
            selector.fileDialog.currentFolder = Qt.resolvedUrl(".")
            tryVerify(() => { selector.fileDialog.selectedFile = notAPicture
                              return String(selector.fileDialog.selectedFile) === String(notAPicture) })
            // The non-native dialog's own accept reads its list's current
            // row, which a case cannot pick; its answer is what counts here.
            selector.fileDialog.close()
            selector.fileDialog.accepted()
            tryCompare(uploadFailures, "count", 1)
            compare(uploadFailures.signalArguments[0][0], String(notAPicture))
        }

        function test_readOnlyChooserForOthers() {
            directoryViewsFixture.makeOwnUser(directoryViewsFixture.addEntry({ id: "1", name: "Me" }, true))
            directoryViewsFixture.select(colleague())
            const selector = createTemporaryObject(selectorComponent, cases)
            verify(selector.readOnly)
            verify(!findChild(selector, "addAvatar").visible)
            compare(findChild(selector, "bigAvatar").initials, "AL")
        }

        // Without a selection the page shows the own user, whose tags the
        // tag editor lists but cannot change; a selection is shown and edited.
        function test_informationPage() {
            const own = colleague({ fields: [{ id: "44", field: "<b>engine</b>", type: "tag", pbx_user_id: "7" }] })
            directoryViewsFixture.makeOwnUser(own)
            const page = createTemporaryObject(pageComponent, cases)
            waitForRendering(page)
            compare(page.shown, own)
            compare(findChild(page, "operatorNote").text, "Empty note")
            // A tag is another person's text: shown as written, and a click
            // looks for it.
            const tag = findChild(page, "pageTag")
            compare(tag.text, "<b>engine</b>")
            mouseClick(tag)
            compare(ZUVDirectory.searchText, "<b>engine</b>")
            const editor = findChild(page, "tagEditor")
            editor.open()
            tryCompare(editor, "opened", true)
            verify(!findChild(editor.contentItem, "tagInput").enabled)
            verify(!findChild(editor.contentItem, "removeTag").enabled)
            editor.close()
            const bob = directoryViewsFixture.addEntry({ id: "c5", name: "Bob", pbx_user_id: "7" }, false)
            directoryViewsFixture.select(bob)
            tryCompare(page, "shown", bob)
            compare(findChild(page, "pageName").text, "Bob")
            editor.open()
            tryCompare(editor, "opened", true)
            verify(findChild(editor.contentItem, "tagInput").enabled)
        }

        function test_emailButtonOnlyForAnAddress_data() {
            return [{ tag: "address", address: "ada@example.com", offered: true },
                    { tag: "attachment after the domain", address: "x@example.com?attach=/etc/passwd", offered: false }]
        }

        // A value that is no e-mail address gets no button to mail it.
        function test_emailButtonOnlyForAnAddress(data) {
            const entry = directoryViewsFixture.addEntry({ id: "c6", name: "Dora",
                                                          fields: [{ id: "e1", type: "email", field: data.address }] }, false)
            directoryViewsFixture.select(entry)
            const details = createTemporaryObject(detailsComponent, cases)
            waitForRendering(details)
            const button = findChild(findChild(details, "emailsCard"), "sendEmail")
            verify(button)
            compare(button.visible, data.offered)
        }

        // The contact editor in the page's right pane goes once it closed, so
        // the page shows the selected entry again, not an empty form.
        function test_informationPageEditorCloses() {
            directoryViewsFixture.makeOwnUser(directoryViewsFixture.addEntry({ id: "1", name: "Me" }, true))
            const bob = directoryViewsFixture.addEntry({ id: "c5", name: "Bob", pbx_user_id: "1",
                                                        creator_pbx_user_id: "1" }, false)
            directoryViewsFixture.select(bob)
            const page = createTemporaryObject(pageComponent, cases)
            ZUVDirectory.contactCreatorManager.qmlEditSelectedContact()
            page.edit = true
            const pane = findChild(page, "rightPane")
            tryCompare(pane, "status", Loader.Ready)
            compare(pane.item.objectName, "contactCreator")
            compare(findChild(pane.item, "nameLine").text, "Bob")
            mouseClick(findChild(pane.item, "cancelButton"))
            compare(page.edit, false)
            compare(pane.item, null)
            compare(page.shown, bob)
        }

        // Pictures of the pop-up and the user details in both styles, when
        // a folder for them is given (ZUV_SCREENSHOT_DIR).
        function test_screenshots_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        function test_screenshots(data) {
            if (galleryScreenshotDir === "")
                skip("no screenshot folder")
            ZUVShell.setStyle(data.style)
            const own = directoryViewsFixture.addEntry({ id: "1", name: "Me" }, true)
            directoryViewsFixture.makeOwnUser(own)
            directoryViewsFixture.select(colleague({
                department_name: "Research",
                fields: [
                    { id: "41", field: "+46701234567", type: "mobile", pbx_user_id: "7" },
                    { id: "43", field: "ada@example.com", type: "email", pbx_user_id: "7" },
                    { id: "44", field: "analytical engine", type: "tag", pbx_user_id: "7" },
                    { id: "47", field: "Room 4", type: "custom", pbx_user_id: "7" }
                ]
            }))
            const details = createTemporaryObject(detailsComponent, cases)
            waitForRendering(details)
            grabImage(cases.Window.contentItem).save(galleryScreenshotDir + "/userdetails-" + data.tag + ".png")
            const popup = openPopup()
            waitForRendering(popup.contentItem)
            grabImage(cases.Window.contentItem).save(galleryScreenshotDir + "/profilepopup-" + data.tag + ".png")
            chooseLunch(popup)
            grabImage(cases.Window.contentItem).save(galleryScreenshotDir + "/endtimes-" + data.tag + ".png")
            popup.close()
            ZUVShell.setStyle(0)
        }
    }
}

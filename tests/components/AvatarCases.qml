import QtQuick
import QtTest
import zuv.utility 1.0
import ModuleSpecificComponents.Contacts as Contacts
import zuv.settings
import zuv.contacts

Item {
    id: cases

    Component {
        id: avatarComponent
        Contacts.Avatar { width: 58; height: 58 }
    }

    TestCase {
        name: "Avatar"
        when: windowShown

        function init() {
            ZUVSettings.selectedUserShared.enableAnimations = true
        }

        function make(properties) {
            const avatar = createTemporaryObject(avatarComponent, cases, properties)
            verify(avatar)
            return avatar
        }

        function test_fallback_data() {
            return [
                { tag: "initials", initials: "AL", isGroup: false, initialsShown: true, signShown: false },
                { tag: "person", initials: "", isGroup: false, initialsShown: false, signShown: true },
                { tag: "group", initials: "", isGroup: true, initialsShown: false, signShown: true }
            ]
        }

        // Without a picture: the initials on their tone, else a sign.
        function test_fallback(data) {
            const avatar = make({ initials: data.initials, isGroup: data.isGroup })
            const fallback = findChild(avatar, "__fallback")
            verify(fallback.visible)
            verify(!findChild(avatar, "__picture").visible)
            compare(findChild(avatar, "__initials").visible, data.initialsShown)
            compare(findChild(avatar, "__sign").visible, data.signShown)
            if (data.initials !== "")
                verify(Qt.colorEqual(fallback.fillColor, ZUVAvatarTone.background(data.initials)))
            else
                compare(fallback.fillColor.a, 0)
            // What stands in for the picture is drawn, on a tone or on nothing.
            waitForRendering(avatar)
            const image = grabImage(avatar)
            let drawn = 0
            for (let y = 19; y < 39; ++y) {
                for (let x = 19; x < 39; ++x)
                    drawn += image.pixel(x, y).a > 0 ? 1 : 0
            }
            verify(drawn > 20, "pixels drawn at the centre: " + drawn)
        }

        function test_picture() {
            const avatar = make({ source: "qrc:/ui/Images/NoAvatar.svg", initials: "AL" })
            tryVerify(() => avatar.pictureShown)
            verify(findChild(avatar, "__picture").visible)
            verify(!findChild(avatar, "__fallback").visible)
        }

        // A picture that does not load falls back to the initials; a group
        // draws no picture at all.
        function test_pictureFallsBack_data() {
            return [
                { tag: "missing file", source: "file:///nonexistent/none.png", isGroup: false },
                { tag: "group", source: "qrc:/ui/Images/NoAvatar.svg", isGroup: true }
            ]
        }

        function test_pictureFallsBack(data) {
            const avatar = make({ source: data.source, initials: "AL", isGroup: data.isGroup })
            wait(0)
            verify(!avatar.pictureShown)
            verify(findChild(avatar, "__fallback").visible)
        }

        function test_halo_data() {
            return [
                { tag: "in a call", animateBorder: true, showFrame: true, animations: true, halo: true, badge: true },
                { tag: "idle", animateBorder: false, showFrame: true, animations: true, halo: false, badge: false },
                { tag: "no frame", animateBorder: true, showFrame: false, animations: true, halo: false, badge: false },
                { tag: "animations off", animateBorder: true, showFrame: true, animations: false, halo: false, badge: true }
            ]
        }

        // The halo shows only in a call, with a frame and animations on; the
        // badge needs only the call and the frame. A call already on when the
        // picture is made (a list filled again, an entry scrolled into view)
        // is no news: its halo rests.
        function test_halo(data) {
            ZUVSettings.selectedUserShared.enableAnimations = data.animations
            const avatar = make({ initials: "AL", animateBorder: data.animateBorder, showFrame: data.showFrame })
            compare(avatar.haloShown, data.halo)
            const halo = findChild(avatar, "__halo")
            compare(halo !== null, data.halo)
            if (data.halo) {
                verify(!halo.pulsing)
                ringsAtRest(halo)
            }
            const badge = findChild(avatar, "__badge")
            tryCompare(badge, "visible", data.badge)
        }

        // A picture whose call starts now.
        function makeHalo(properties) {
            const avatar = make(Object.assign({ initials: "AL" }, properties))
            avatar.animateBorder = true
            const halo = findChild(avatar, "__halo")
            verify(halo)
            return halo
        }

        function ringsAtRest(halo) {
            for (let i = 0; i < 3; ++i) {
                const ring = findChild(halo, "__ring" + i)
                compare(ring.opacity, 0, "ring " + i)
                verify(!ring.visible, "ring " + i)
            }
        }

        // A call on screen does not animate forever: the rings grow and fade
        // for their rounds, then rest unseen and nothing steps any more.
        function test_haloRestsAfterItsRounds_data() {
            return [
                { tag: "in talk", isRinging: false },
                { tag: "ringing", isRinging: true }
            ]
        }

        function test_haloRestsAfterItsRounds(data) {
            const halo = makeHalo({ isRinging: data.isRinging })
            halo.rounds = 1
            verify(halo.pulsing)
            const ring = findChild(halo, "__ring0")
            tryVerify(() => ring.opacity > 0 && ring.scale > 0.8, 20000)
            tryVerify(() => !halo.pulsing, 20000)
            ringsAtRest(halo)
            compare(findChild(halo, "__pulse").__ticker.running, false)
        }

        // The call starting and its ringing starting or stopping are news of
        // that picture's own call: the resting halo pulses anew.
        function test_haloPulsesOnItsCallsNews_data() {
            return [
                { tag: "ringing stops", ringing: true },
                { tag: "ringing starts", ringing: false }
            ]
        }

        function test_haloPulsesOnItsCallsNews(data) {
            const avatar = make({ initials: "AL", animateBorder: true, isRinging: data.ringing })
            const halo = findChild(avatar, "__halo")
            verify(!halo.pulsing)
            avatar.isRinging = !data.ringing
            verify(halo.pulsing)
            compare(halo.isRinging, !data.ringing)
        }

        // Hidden, in a hidden or minimised window, it rests at once, news
        // meanwhile does not move it, and shown again it stays at rest.
        function test_haloRestsWhileUnseen_data() {
            return [
                { tag: "hidden", hide: halo => halo.parent.parent.visible = false,
                  show: halo => halo.parent.parent.visible = true },
                { tag: "window hidden", hide: halo => halo.Window.window.hide(),
                  show: halo => halo.Window.window.show() },
                { tag: "window minimised", hide: halo => halo.Window.window.showMinimized(),
                  show: halo => halo.Window.window.showNormal() }
            ]
        }

        function test_haloRestsWhileUnseen(data) {
            const halo = makeHalo({ isRinging: true })
            verify(halo.pulsing)
            data.hide(halo)
            tryVerify(() => !halo.pulsing, 20000)
            ringsAtRest(halo)
            halo.parent.parent.isRinging = false
            verify(!halo.pulsing)
            data.show(halo)
            const pulse = findChild(halo, "__pulse")
            tryVerify(() => pulse.running, 20000)
            verify(!halo.pulsing)
            ringsAtRest(halo)
        }

        function test_ringingBadge() {
            ZUVSettings.selectedUserShared.enableAnimations = false
            const avatar = make({ initials: "AL", animateBorder: true, isRinging: true })
            compare(findChild(avatar, "__ringingIcon").opacity, 1)
            avatar.isRinging = false
            compare(findChild(avatar, "__ringingIcon").opacity, 0)
        }
    }

    TestCase {
        name: "AvatarTone"
        // Both cases wait for the window: a case that runs at once may end
        // the run before the other starts.
        when: windowShown

        function test_initials_data() {
            return [
                { tag: "blanks", text: "   ", initials: "?" },
                { tag: "empty", text: "", initials: "?" },
                { tag: "three words", text: "ada  king lovelace", initials: "AK" },
                { tag: "one word", text: "ada", initials: "A" }
            ]
        }

        function test_initials(data) {
            compare(ZUVAvatarTone.initials(data.text), data.initials)
        }

        // Every palette tone is light, so initials are dark on all of them;
        // the same key always gives the same tone.
        function test_tones() {
            const keys = ["", "A", "AL", "BK", "ZZ", "?", "ÄÖ", "Ω", "xy", "QW", "PL", "MN", "RS", "TU", "VW"]
            for (const key of keys) {
                const tone = ZUVAvatarTone.background(key)
                compare(ZUVAvatarTone.textColor(tone), "#3A3A3A", key)
                compare(ZUVAvatarTone.background(key), tone)
            }
            compare(ZUVAvatarTone.background(""), "#DCDFEB")
            // 65 * 31 + 76 = 2091, and 2091 mod 14 = 5.
            compare(ZUVAvatarTone.background("AL"), "#E1DDCF")
            compare(ZUVAvatarTone.textColor("#202020"), "#E8E8E8")
        }
    }
}

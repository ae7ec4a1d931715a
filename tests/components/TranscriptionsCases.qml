import QtQuick
import QtTest
import Styles
import Modules as Modules
import ModuleSpecificComponents.Transcriptions as Transcriptions
import zuv.objects
import zuv.settings

// The transcript views on transcripts in the hub's selection
// (transcriptionsFixture): the summary popup's text, waiting state and
// "Show more", the lines sent and copied, the speech bubbles' sides, the
// voicemail transcript popup and the transcript module's menu.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    // Stands in for the transcriptions manager: records what is asked.
    QtObject {
        id: managerDouble

        property var asked: []
        property bool fetchFailed: false

        function requestTranscription(id) {
            asked = asked.concat([id])
        }
    }

    Component {
        id: summaryPopupComponent
        Transcriptions.TranscriptionSummaryPopup { manager: managerDouble }
    }
    Component { id: voicemailPopupComponent; Transcriptions.VoicemailTranscriptPopup {} }
    Component { id: segmentListComponent; Transcriptions.SegmentList { width: 400; height: 400 } }
    Component { id: moduleComponent; Modules.TranscriptionSummary { width: 600; height: 600 } }

    TestCase {
        id: testCase
        name: "Transcriptions"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false
        readonly property string failedText: "Sorry, we couldn't generate a summary for this call."

        function summary(name, state, text) {
            return { id: "t1", name: name, state: state, summary: text }
        }

        function show(extra) {
            return transcriptionsFixture.show(Object.assign({
                transcript_id: "t1",
                text: [
                    { segment_id: "1", speaker_id: "A", segment_text: "Hello <b>there</b>" },
                    { segment_id: "2", speaker_id: "B", segment_text: "Hi" },
                    { segment_id: "3", speaker_id: "A", segment_text: "Bye" },
                    { segment_id: "4", speaker_id: "unknown", segment_text: "Noise" }
                ],
                summary: [summary("summary_short", "done", "Short text"), summary("summary_long", "", "")]
            }, extra ?? {}))
        }

        property var popups: []

        // An open popup must be closed before it goes.
        function popup(component, properties) {
            const made = createTemporaryObject(component, cases, properties ?? {})
            verify(made)
            popups.push(made)
            return made
        }

        function summaryPopup() {
            return popup(summaryPopupComponent)
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            managerDouble.asked = []
            managerDouble.fetchFailed = false
        }

        function cleanup() {
            for (const made of popups) {
                made.close()
                tryCompare(made, "visible", false)
            }
            popups = []
            transcriptionsFixture.clear()
            shared.enableAnimations = animations
        }

        function test_summaryText_data() {
            return [
                { tag: "short written", summaries: [summary("summary_short", "done", "Short text")],
                  shortVersion: true, text: "Short text", waiting: false },
                { tag: "short failed, long pending", summaries: [summary("summary_short", "failed", ""),
                                                                  summary("summary_long", "started", "")],
                  shortVersion: true, text: failedText, waiting: false },
                { tag: "long pending beside a failed short", summaries: [summary("summary_short", "failed", ""),
                                                                          summary("summary_long", "started", "")],
                  shortVersion: false, text: "", waiting: true },
                { tag: "long failed with text", summaries: [summary("summary_long", "failed", "partial")],
                  shortVersion: false, text: failedText, waiting: false },
                { tag: "markup stays text", summaries: [summary("summary_short", "done", "<i>a</i> & b")],
                  shortVersion: true, text: "<i>a</i> & b", waiting: false }
            ]
        }

        // The chosen summary's text, the failure text, or the waiting
        // animation while it is being written; its markup is shown as text.
        function test_summaryText(data) {
            show({ summary: data.summaries })
            const popup = summaryPopup()
            popup.show()
            popup.shortVersion = data.shortVersion
            const view = popup.summaryView
            compare(view.text, data.text)
            compare(view.shownText, data.text)
            compare(findChild(view, "summaryText").textFormat, TextEdit.PlainText)
            compare(findChild(view, "summaryLoader").visible, data.waiting)
        }

        // Without a transcript nothing is shown and nothing can be sent; a
        // failed fetch says so.
        function test_noTranscript() {
            const popup = summaryPopup()
            popup.show()
            compare(popup.summaryView.text, "")
            compare(findChild(popup.summaryView, "summaryLoader").visible, false)
            compare(popup.actions.enabled, false)
            managerDouble.fetchFailed = true
            compare(popup.summaryView.text, "The transcript could not be loaded.")
        }

        // Opened from a call view "Show more" is hidden; opened from a call
        // row afterwards it is back, with the row's call and a fetch.
        function test_showMoreVisibility() {
            const popup = summaryPopup()
            popup.show("hideShowMore")
            const showMore = findChild(popup.contentItem, "showMoreButton")
            compare(showMore.visible, false)
            popup.close()
            const date = new Date(2026, 2, 4, 9, 7)
            popup.openFor("t9", "OUT", "Ada", "+4612", date)
            verify(popup.opened || popup.visible)
            compare(showMore.visible, true)
            compare(managerDouble.asked, ["t9"])
            compare(popup.remoteName, "Ada")
            compare(popup.direction, "OUT")
        }

        // "Show more" hands what the popup knows of the call to the transcript.
        function test_showMoreAttachesCall() {
            const transcript = show()
            const popup = summaryPopup()
            popup.openFor("t1", "IN", "", "+4612", new Date(2026, 2, 4, 9, 7))
            popup.showMore()
            compare(transcript.remoteName, "")
            compare(transcript.remoteNumber, "+4612")
            compare(transcript.direction, "IN")
            compare(Qt.formatDateTime(transcript.callDate, "yyyy-MM-dd hh:mm"), "2026-03-04 09:07")
        }

        function test_sentLines_data() {
            const date = new Date(2026, 2, 4, 9, 7)
            return [
                { tag: "name, number, date, incoming", queue: null, direction: "IN", name: "Ada",
                  number: "+4612", date: date,
                  lines: "Name: Ada\nNumber: +4612\nDate: 2026-03-04 09:07\nType: Incoming call\n\nShort text\n",
                  subject: "AI Summary - Ada - 2026-03-04 09:07" },
                { tag: "number only, outgoing", queue: null, direction: "OUT", name: "", number: "+4612",
                  date: null, lines: "Number: +4612\nType: Outgoing call\n\nShort text\n",
                  subject: "AI Summary - +4612" },
                { tag: "queue call", queue: "17", direction: "IN", name: "Ada", number: "", date: null,
                  lines: "Name: Ada\nType: Incoming queue call\n\nShort text\n", subject: "AI Summary - Ada" },
                { tag: "other direction", queue: null, direction: "X", name: "", number: "", date: null,
                  lines: "Type: \n\nShort text\n", subject: "AI Summary" }
            ]
        }

        // The information lines, an empty line and the text; the subject
        // names the call; the mail address encodes both.
        function test_sentLines(data) {
            show({ ast_queue_id: data.queue })
            const popup = summaryPopup()
            popup.openFor("t1", data.direction, data.name, data.number, data.date)
            compare(popup.actions.fullText, data.lines)
            compare(popup.actions.subject, data.subject)
        }

        // A speaker first met on the left, the next on the right; an unknown
        // speaker opposite to the last known one.
        function test_bubbleSides() {
            const transcript = show()
            const list = createTemporaryObject(segmentListComponent, cases, { segments: transcript.messages })
            verify(list)
            tryCompare(list, "count", 4)
            const sides = []
            for (let row = 0; row < list.count; ++row) {
                list.positionViewAtIndex(row, ListView.Contain)
                const bubble = findChild(list.itemAtIndex(row), "bubble")
                sides.push(bubble.x + bubble.width / 2 > list.width / 2 ? "right" : "left")
                verify(bubble.width <= list.width * 3 / 4)
            }
            compare(sides, ["left", "right", "left", "left"])
            compare(findChild(list.itemAtIndex(0), "segmentText").textFormat, Text.PlainText)
            compare(findChild(list.itemAtIndex(3), "speakerText").text, "Unknown Speaker")
        }

        // While a live transcription runs, new segments scroll into view;
        // otherwise the list stays where the reader is.
        function test_liveScroll_data() {
            return [{ tag: "live", live: true, atEnd: true }, { tag: "stored", live: false, atEnd: false }]
        }

        function test_liveScroll(data) {
            const segments = []
            for (let row = 0; row < 30; ++row)
                segments.push({ segment_id: String(row), speaker_id: row % 2 ? "A" : "B", segment_text: "Line " + row })
            const list = createTemporaryObject(segmentListComponent, cases, { height: 200, live: data.live })
            list.segments = show({ text: segments }).messages
            if (data.atEnd) {
                tryVerify(() => list.atYEnd)
            } else {
                wait(0)
                verify(list.atYBeginning)
            }
        }

        // A live transcription that has heard nothing yet shows that it listens.
        function test_liveLoader() {
            const list = createTemporaryObject(segmentListComponent, cases, { live: true })
            compare(findChild(list, "liveLoader").visible, true)
            list.live = false
            compare(findChild(list, "liveLoader").visible, false)
        }

        // Without a transcript text the voicemail popup says so; its type
        // line follows its own direction.
        function test_voicemailPopup() {
            const popup = testCase.popup(voicemailPopupComponent, { direction: "OUT", remoteNumber: "+4612" })
            popup.open()
            compare(popup.text, "Unfortunately we could not read the transcript")
            compare(popup.actions.fullText,
                    "Number: +4612\nType: Outgoing call\n\nUnfortunately we could not read the transcript\n")
            compare(popup.actions.subject, "AI Transcript - +4612")
        }

        function test_moduleMenu_data() {
            return [
                { tag: "own call", queue: null, menu: true },
                { tag: "queue call", queue: 17, menu: false }
            ]
        }

        // Only an own call's transcript can be removed; the full transcript
        // is sent as one line per segment.
        function test_moduleMenu(data) {
            const transcript = show({ ast_queue_id: data.queue })
            transcript.remoteName = "Ada"
            transcript.direction = "IN"
            const module = createTemporaryObject(moduleComponent, cases)
            verify(module)
            compare(findChild(module, "moreButton").visible, data.menu)
            compare(JSON.stringify(module.transcriptActions.fullText), JSON.stringify(
                    "Name: Ada\nType: " + (data.queue ? "Incoming queue call" : "Incoming call") + "\n\n"
                    + "A: Hello <b>there</b>\nB: Hi\nA: Bye\nUnknown Speaker: Noise\n"))
            compare(module.transcriptActions.subject, "AI Transcript - Ada")
        }
    }
}

.pragma library

// The texts a transcript's summary, or the transcript itself, is sent and
// copied with.

const dateFormat = "yyyy-MM-dd hh:mm"

function isDate(date) {
    return date instanceof Date && !isNaN(date.getTime())
}

function formatDate(date) {
    return isDate(date) ? Qt.formatDateTime(date, dateFormat) : ""
}

// "Incoming queue call", "Incoming call" or "Outgoing call"; empty for a
// direction that is neither.
function callType(hasQueueId, direction) {
    if (hasQueueId)
        return qsTr("Incoming queue call")
    if (direction === "IN")
        return qsTr("Incoming call")
    if (direction === "OUT")
        return qsTr("Outgoing call")
    return ""
}

// The lines that say which call it was, each ended by a line feed; the
// type line is left out when withType is false.
function infoLines(name, number, date, withType, type) {
    let lines = ""
    if ((name ?? "") !== "")
        lines += qsTr("Name: ") + name + "\n"
    if ((number ?? "") !== "")
        lines += qsTr("Number: ") + number + "\n"
    if (isDate(date))
        lines += qsTr("Date: ") + formatDate(date) + "\n"
    if (withType)
        lines += qsTr("Type: ") + type + "\n"
    return lines
}

// The information lines, an empty line, then the text.
function fullText(info, text) {
    return info + "\n" + text
}

// base, then " - " and the name (else the number), then " - " and the date.
function subject(base, name, number, date) {
    let result = base
    if ((name ?? "") !== "")
        result += " - " + name
    else if ((number ?? "") !== "")
        result += " - " + number
    if (isDate(date))
        result += " - " + formatDate(date)
    return result
}

function mailtoUrl(subjectText, body) {
    return "mailto:?subject=" + encodeURIComponent(subjectText) + "&body=" + encodeURIComponent(body)
}

// One line per segment of the first rows: speaker, ": ", text.
function segmentLines(segments, rows) {
    let lines = ""
    for (let row = 0; row < Math.min(rows, segments?.count ?? 0); ++row) {
        const segment = segments.qmlGetByIndex(row)
        lines += segment.speakerId + ": " + segment.text + "\n"
    }
    return lines
}

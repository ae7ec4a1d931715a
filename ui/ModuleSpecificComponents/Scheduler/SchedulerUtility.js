.pragma library

// The hour and minute choices of the time fields, and the date test the
// schedule editors share.

function twoDigitRows(count) {
    const rows = []
    for (let value = 0; value < count; ++value) {
        const text = value < 10 ? "0" + value : "" + value
        rows.push({ id: text, text: text })
    }
    return rows
}

var hoursModel = twoDigitRows(24)
var minutesModel = twoDigitRows(60)

function isValidDate(date) {
    return date instanceof Date && !isNaN(date.getTime())
}

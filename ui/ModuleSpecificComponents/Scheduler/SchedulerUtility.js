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

// The local time c days and r hours after the day start, as the week grid's
// cell (c, r) stands for it (wall-clock hours across a daylight-saving change).
function cellTime(dayStart, column, row) {
    return new Date(dayStart.getFullYear(), dayStart.getMonth(), dayStart.getDate() + column, row)
}

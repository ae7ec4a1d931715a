.pragma library

// Texts from outside with markup in them: a view that took them as rich text
// would show them bold and fetch their pictures from base (the calls
// fixture's recording platform).
function name(base) {
    return "<b>Boss</b><img src=\"" + base + "/name.png\">"
}

function number(base) {
    return "<i>555</i><img src=\"" + base + "/number.png\">"
}

// A request of the case's own after the views were drawn: once the platform
// recorded it, a picture asked for while drawing would have come too.
function send(base) {
    const request = new XMLHttpRequest()
    request.open("GET", base + "/probe")
    request.send()
}

function sent(requests) {
    return requests.indexOf("GET /probe") >= 0
}

function pictures(requests) {
    return requests.filter(request => request.endsWith(".png"))
}

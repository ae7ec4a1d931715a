.pragma library

// How a live chat's visitor is named on tabs, lists and bubbles.

// The visitor's name, else e-mail, else "Anonymous"; empty without a chat.
function getWebchatSessionName(session) {
    if (!session)
        return ""
    if ((session.remoteName ?? "") !== "")
        return session.remoteName
    if ((session.remoteEmail ?? "") !== "")
        return session.remoteEmail
    return qsTr("Anonymous")
}

// Upper-cased first letters of the pieces, at most three.
function __initials(pieces) {
    return pieces.filter(piece => piece !== "")
                 .map(piece => piece.charAt(0).toUpperCase())
                 .join("")
                 .substring(0, 3)
}

// Initials of the name's words, else of the e-mail's parts around "@",
// else "AA"; empty without a chat.
function getWebchatSessionAcronym(session) {
    if (!session)
        return ""
    const name = session.remoteName ?? ""
    if (name !== "")
        return __initials(name.split(" "))
    const email = session.remoteEmail ?? ""
    if (email !== "")
        return __initials(email.split("@"))
    return "AA"
}

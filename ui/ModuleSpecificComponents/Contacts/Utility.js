// Initials and their tones for the contacts views' pictures.
.pragma library

var palette = ["#DCDFEB", "#D6DDE9", "#D4E1E1", "#D6E1DB", "#D9E1D3", "#E1DDCF", "#E4E0C8",
               "#E7D9E1", "#E8D8D6", "#E6DCD2", "#DDD5E2", "#D5DFDB", "#D5DADB", "#DED2DE"]

function getInitials(text) {
    const words = (text ?? "").trim().split(/\s+/).filter(word => word !== "")
    if (words.length === 0)
        return "?"
    return words.slice(0, 2).map(word => word.charAt(0).toUpperCase()).join("")
}

function _hashKey(key) {
    let hash = 0
    for (let i = 0; i < key.length; ++i)
        hash = (Math.imul(hash, 31) + key.charCodeAt(i)) | 0
    return Math.abs(hash) % palette.length
}

function getAvatarColor(key) {
    return !key ? palette[0] : palette[_hashKey(key)]
}

function getAvatarTextColor(background) {
    const red = parseInt(background.substr(1, 2), 16)
    const green = parseInt(background.substr(3, 2), 16)
    const blue = parseInt(background.substr(5, 2), 16)
    return (0.299 * red + 0.587 * green + 0.114 * blue) / 255 > 0.5 ? "#3A3A3A" : "#E8E8E8"
}

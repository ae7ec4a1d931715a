.pragma library

// How a waiting caller is named and pictured: by its directory entry when
// the number is known, else by what the caller brought.

// The entry's name and surname; else the caller's name, else its number.
function callerName(caller) {
    if (!caller)
        return ""
    const entry = caller.contact
    if (entry) {
        const surname = entry.surname ?? ""
        return surname !== "" ? entry.name + " " + surname : entry.name
    }
    return (caller.name ?? "") !== "" ? caller.name : caller.number
}

// The entry's name and surname, from which the avatar takes its initials;
// empty without an entry, so that an unknown caller shows no initials.
function avatarName(caller) {
    const entry = caller ? caller.contact : null
    if (!entry)
        return ""
    return ((entry.name ?? "") + " " + (entry.surname ?? "")).trim()
}

// The cached file of the entry's selected picture; empty without one.
function avatarSource(caller) {
    const entry = caller ? caller.contact : null
    return entry && entry.selectedAvatar ? entry.selectedAvatar.cacheUrl : ""
}

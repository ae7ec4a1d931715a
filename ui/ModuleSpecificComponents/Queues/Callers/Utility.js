.pragma library

// The name a waiting caller is shown by: its directory entry's name and
// surname, else the name it brought, else its number.
function callerName(caller) {
    return caller ? caller.number : ""
}

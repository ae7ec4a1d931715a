// The smaller header of a group of module entries.
ListSection2 {
    implicitHeight: 30
    __fontPixelSize: 12
}

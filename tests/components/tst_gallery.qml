ComponentRoot {
    cases: "GalleryCases.qml"
}

PreferencesRoot {
    cases: "PreferencesCases.qml"
}

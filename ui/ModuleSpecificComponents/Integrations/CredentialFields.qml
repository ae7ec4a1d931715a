pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Components as Components

// A connector's credentials, one field per entry of fields ({ key, label,
// placeholder, password, validator, check, maximumWidth }), key naming the
// section's property; check(text): why the text is refused, said under
// the field.
ColumnLayout {
    id: credentialFields

    required property var fields
    // Every field filled in and acceptable.
    readonly property bool complete: (fields ?? []).every(field => accepted[field.key] === true)
    readonly property bool empty: Object.values(texts).every(text => text === "")
    // The labels of the fields still empty while others are filled in: why
    // Save is closed, when no field says it under itself.
    readonly property var missing: empty ? [] : (fields ?? []).filter(field => (texts[field.key] ?? "") === "")
                                                                 .map(field => field.label)

    // What the page holds: key to text.
    property var texts: ({})
    // Key to whether its field is filled in and acceptable, as each field
    // reports it.
    property var accepted: ({})

    function load(section) {
        const loaded = {}
        for (const field of fields ?? [])
            loaded[field.key] = section?.[field.key] ?? ""
        texts = loaded
    }

    function write(section) {
        for (const field of fields)
            section[field.key] = texts[field.key] ?? ""
    }

    function __edit(key, text) {
        const changed = Object.assign({}, texts)
        changed[key] = text
        texts = changed
    }

    function __accept(key, acceptable) {
        const changed = Object.assign({}, accepted)
        changed[key] = acceptable
        accepted = changed
    }

    spacing: 12

    Repeater {
        model: credentialFields.fields

        CredentialField {
            id: credentialField

            required property var modelData

            objectName: modelData.key
            Layout.fillWidth: true
            Layout.maximumWidth: modelData.maximumWidth ?? Number.POSITIVE_INFINITY
            label: modelData.label
            placeholder: modelData.placeholder
            password: modelData.password ?? false
            validator: modelData.validator ?? null
            text: credentialFields.texts[modelData.key] ?? ""
            problem: modelData.check && credentialField.text !== "" ? modelData.check(credentialField.text) : ""
            onTextEdited: credentialFields.__edit(credentialField.modelData.key, credentialField.text)
            onAcceptableChanged: credentialFields.__accept(credentialField.modelData.key, acceptable)
            Component.onCompleted: credentialFields.__accept(credentialField.modelData.key, acceptable)
        }
    }

    Components.Label {
        objectName: "missingFields"
        Layout.fillWidth: true
        visible: text !== ""
        error: true
        text: credentialFields.missing.length === 0 ? ""
            : qsTr("To save, fill in: %1. To turn the integration off, empty every field.")
                  .arg(credentialFields.missing.join(", "))
    }
}

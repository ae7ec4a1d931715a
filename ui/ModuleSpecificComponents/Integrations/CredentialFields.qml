import QtQuick
import QtQuick.Layouts

// A connector's credentials, one field per entry of fields ({ key, label,
// placeholder, password, validator, maximumWidth }), key naming the
// section's property.
ColumnLayout {
    id: credentialFields

    required property var fields
    // Every field filled in and acceptable.
    readonly property bool complete: {
        let all = repeater.count === (fields ?? []).length
        for (let i = 0; i < repeater.count; ++i)
            all = all && (repeater.itemAt(i)?.acceptable ?? false)
        return all
    }
    readonly property bool empty: Object.values(texts).every(text => text === "")

    // What the page holds: key to text.
    property var texts: ({})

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

    spacing: 12

    Repeater {
        id: repeater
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
            onTextEdited: credentialFields.__edit(credentialField.modelData.key, credentialField.text)
        }
    }
}

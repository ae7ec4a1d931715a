#pragma once

#include "settings/settingsitem.h"

#include <QKeySequence>

namespace zuvPref {

// One keyboard shortcut of an account, looked up by views through its fixed
// id. Sequences are kept as QKeySequence and exchanged as portable text
// ("Ctrl+Shift+K"); sequences compare by that text.
class shortcut : public zuvPref::settingsItem
{
    Q_OBJECT
    // Group heading on the Keyboard tab; translated.
    Q_PROPERTY(QString category READ category CONSTANT)
    // The user may change the sequence.
    Q_PROPERTY(bool editable READ editable CONSTANT)
    // What the shortcut does; translated.
    Q_PROPERTY(QString description READ description CONSTANT)
    // Portable text of the key sequence (at most four chords).
    Q_PROPERTY(QString sequence READ sequence NOTIFY dataChanged)

public:
    // Empty texts and sequence, both flags off: to be filled by parseFromJSON.
    shortcut();
    // sequence is portable text; displayText the keys as the user reads them.
    shortcut(const QString& id, const QString& category, const QString& sequence, const QString& displayText,
             bool editable, bool visibleInFullscreen, const QString& description);

    // The keys as shown to the user, for example "Ctrl + F".
    QString displayText() const override { return m_displayText; }
    QString category() const { return m_category; }
    bool editable() const { return m_editable; }
    QString description() const { return m_description; }
    QString sequence() const;
    // Listed while the operator (full-screen) layout is on.
    bool visibleInFullscreen() const { return m_visibleInFullscreen; }

    // Reads "id", "category", "description", "displayText", "sequence",
    // "editable" and "visibleInFullscreen" when present.
    bool parseFromJSON(const QJsonObject& object) override;
    // The seven keys; texts and the sequence percent-encoded.
    QJsonObject toJSON() const override;

public Q_SLOTS:
    // An editable shortcut takes the portable sequence text, shows it with a
    // blank around every "+", and emits dataChanged; others ignore it, and so
    // does every shortcut a text Qt reads as no key or an unknown key.
    void setNewSequence(const QString& sequence);

Q_SIGNALS:
    // Its key combination was typed inside a text field.
    void triggeredByTextInput();

private:
    QKeySequence m_sequence;
    QString m_description;
    QString m_displayText;
    QString m_category;
    bool m_editable = false;
    bool m_visibleInFullscreen = false;
};

} // namespace zuvPref

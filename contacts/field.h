#pragma once

#include "base/listitem.h"

#include <QString>

namespace zuv {

class directoryContext;

// One number, e-mail address, tag or custom field of a user or contact. Its
// list id is the field's platform id; ownerListId names the directory entry
// that holds it ("<user id>_user" or "<contact id>_contact").
class field : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY dataChanged)
    // "work", "mobile", "number", "home", "email", "tag" or "custom".
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY dataChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY dataChanged)

public:
    // The context is taken for symmetry with the other directory items; a
    // field sends nothing of its own.
    explicit field(const zuv::directoryContext* context = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString& value);
    QString type() const { return m_type; }
    void setType(const QString& value);
    QString label() const { return m_label; }
    void setLabel(const QString& value);
    QString ownerListId() const { return m_ownerListId; }

    // The value.
    QString displayText() const override;
    // Reads "id", "field", "label", "type" and the owner when present; a
    // user owner wins over a contact owner, and neither keeps the old one.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over the other field's deprecated mark, id, texts and owner.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // Whether the value contains word, ignoring case; the empty word matches.
    bool matches(const QString& word) const;

private:
    void setText(QString& member, const QString& value);

    QString m_value;
    QString m_type;
    QString m_label;
    QString m_ownerListId;
};

} // namespace zuv

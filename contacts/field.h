#pragma once

#include "base/listitem.h"

#include <QString>
#include <QUrl>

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
    // The value as an e-mail link; empty when it is no e-mail address.
    Q_PROPERTY(QUrl mailtoUrl READ mailtoUrl NOTIFY dataChanged)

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

    // A field record's id, value and type as parseFromJSON reads them into
    // a new field, without making one: an entry reads its numbers and
    // search text so until its field list is made.
    struct values
    {
        QString id;
        QString value;
        QString type;
    };
    static values read(const QJsonObject& object);

    // Whether the value contains word, ignoring case; the empty word matches.
    bool matches(const QString& word) const;

    QUrl mailtoUrl() const { return mailtoUrlOf(m_value); }
    // "mailto:" and the address with every character but letters, digits,
    // "-._~" and its "@" percent-encoded, so that no part of it reaches the
    // mail program as a header or an attachment; empty when it is no
    // e-mail address.
    static QUrl mailtoUrlOf(const QString& address);

private:
    void setText(QString& member, const QString& value);

    QString m_value;
    QString m_type;
    QString m_label;
    QString m_ownerListId;
};

} // namespace zuv

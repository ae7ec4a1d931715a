#pragma once

#include "base/listitem.h"
#include "calls/callscontext.h"
#include "calls/directoryentry.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

#include <optional>

namespace zuv {

// One remote party of a call: the name and number the back end (or the SIP
// request) gives for the far end, and the directory entry found for it. The
// list id stays empty unless a caller sets it.
class callContact : public zuv::listItem
{
    Q_OBJECT
    // The directory entry, null when none was found.
    Q_PROPERTY(zuv::listItem* contact READ contactPointer NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)
    Q_PROPERTY(QString number READ number NOTIFY dataChanged)

public:
    // One remote party of a call record as read, without an item: a key
    // the record lacks has no value.
    struct record
    {
        std::optional<QString> name;
        std::optional<QString> number;
        // The directory's list id the record names; empty when none.
        QString directoryId;

        // Unreadable values are reported under the call contact's class.
        static record read(const QJsonObject& object);
    };

    // The context's directory look-ups find the entry; without a context no
    // entry is found. The context must outlive the item.
    explicit callContact(const zuv::callsContext* context = nullptr);

    QSharedPointer<zuv::directoryEntry> contact() const { return m_contact; }
    void setContact(const QSharedPointer<zuv::directoryEntry>& value);
    QString name() const { return m_name; }
    void setName(const QString& value);
    QString number() const { return m_number; }
    void setNumber(const QString& value);

    // The directory entry's full name when there is an entry, else the name.
    QString displayName() const;

    // Reads "name" and "number" and finds the directory entry: by the ids
    // of the record when it has them, else by the number.
    bool parseFromJSON(const QJsonObject& object) override;
    // parseFromJSON of a record already read.
    void readRecord(const record& party);
    // The values a party freshly read from the record would have, as update
    // takes them, but dataChanged only when one of them changed; true then.
    bool takeRecord(const record& party);
    // Takes the other party's flag, name, number and entry; keeps the id.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    zuv::listItem* contactPointer() const { return m_contact.data(); }
    // A ringback party is named after the number it rings back.
    static QString shownName(const QString& name, const QString& number);
    // The directory entry by the record's id, else by the number; unset
    // when the record names neither.
    std::optional<QSharedPointer<zuv::directoryEntry>> findContact(const record& party, const QString& number) const;

    const zuv::callsContext* m_context;
    QSharedPointer<zuv::directoryEntry> m_contact;
    QString m_name;
    QString m_number;
};

} // namespace zuv

#pragma once

#include "base/listitem.h"
#include "calls/callscontext.h"
#include "calls/directoryentry.h"

#include <QSharedPointer>
#include <QString>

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
    // Takes the other party's flag, name, number and entry; keeps the id.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    zuv::listItem* contactPointer() const { return m_contact.data(); }

    const zuv::callsContext* m_context;
    QSharedPointer<zuv::directoryEntry> m_contact;
    QString m_name;
    QString m_number;
};

} // namespace zuv

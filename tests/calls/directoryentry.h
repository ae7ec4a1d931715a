/*
 * Keeps a directory and a queue list in memory and lets code that holds a calls context search
 * them. A test appends entries to the lists; the lookup functions read the directory list anew at
 * each call, so entries appended or changed later are found without more wiring. The entries
 * return what their setters or factories stored and ignore JSON and updates.
 */
#pragma once

#include "base/list.h"
#include "calls/callscontext.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"
#include "tests/support/callsdirectorydouble.h"

#include <QJsonObject>
#include <QSharedPointer>

// A colleague or contact of the directory as the calls layer reads it, with
// the QML names of the directory's entries ("fullName", "extension").
class entryDouble : public zuv::directoryEntry
{
    Q_OBJECT
    Q_PROPERTY(QString fullName READ fullName NOTIFY dataChanged)
    Q_PROPERTY(QString extension READ extension NOTIFY dataChanged)

public:
    // The id's first part becomes baseId(), so pass ids in the form "u7_user".
    static QSharedPointer<entryDouble> person(const QString& listId, const QString& name, const QString& surname,
                                              const QString& extension = QString())
    {
        auto entry = QSharedPointer<entryDouble>::create();
        entry->setId(listId);
        entry->m_name = name;
        entry->m_surname = surname;
        entry->m_extension = extension;
        return entry;
    }

    // The part before the first underscore: "u7_user" gives "u7"; an id without an underscore
    // comes back whole.
    QString baseId() const override { return id().section('_', 0, 0); }
    QString name() const override { return m_name; }
    QString surname() const override { return m_surname; }
    // An empty surname adds no trailing space: "Reception" stays "Reception".
    QString fullName() const override { return m_surname.isEmpty() ? m_name : m_name + ' ' + m_surname; }
    QString extension() const override { return m_extension; }
    // value(0) gives an empty string when no numbers were set, where an index would be out of
    // range.
    QString firstNumber() const override { return m_numbers.value(0); }
    QString avatarId() const override { return m_avatarId; }
    QString avatarCacheUrl() const override { return m_avatarCacheUrl; }
    QString forcedCallerId() const override { return m_forcedCallerId; }
    void setForcedCallerId(const QString& value) override { m_forcedCallerId = value; }
    QString nextCallCallerId() const override { return m_nextCallCallerId; }
    zuv::ContactStatus::Enum status() const override { return zuv::ContactStatus::Idle; }

    // A cached image (empty: none selected) and the platform's image id.
    void setAvatar(const QString& cacheUrl, const QString& avatarId)
    {
        m_avatarCacheUrl = cacheUrl;
        m_avatarId = avatarId;
    }
    void setNumbers(const QStringList& numbers) { m_numbers = numbers; }
    void setNextCallCallerId(const QString& value) { m_nextCallCallerId = value; }

    // Both report success and leave the fields as the test set them.
    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<zuv::listItem>) override { return true; }

private:
    QString m_name;
    QString m_surname;
    QString m_extension;
    QStringList m_numbers;
    QString m_avatarId;
    QString m_avatarCacheUrl;
    QString m_forcedCallerId;
    QString m_nextCallCallerId;
};

// A queue of the contact centre as the calls layer reads it.
class queueDouble : public zuv::queueEntry
{
    Q_OBJECT

public:
    static QSharedPointer<queueDouble> make(const QString& id, int serviceLevelTime, const QString& number = QString())
    {
        auto queue = QSharedPointer<queueDouble>::create();
        queue->setId(id);
        queue->m_serviceLevelTime = serviceLevelTime;
        queue->m_number = number;
        return queue;
    }

    int serviceLevelTime() const override { return m_serviceLevelTime; }
    QString number() const override { return m_number; }
    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<zuv::listItem>) override { return true; }

private:
    int m_serviceLevelTime = 0;
    QString m_number;
};

// A directory and a queue list behind a calls context, as the application
// hands them down.
struct directoryFixture
{
    zuv::list directory;
    zuv::list queues;
    callsDirectoryDouble lookup;
    // Holds the address of lookup, so it is declared after it: members are destroyed in reverse
    // order, and the context goes first.
    zuv::callsContext context{{}, {nullptr, &lookup}};

    // The lambdas capture this and the queue list is handed out by address, so the fixture must
    // stay where it was built while its context is in use.
    explicit directoryFixture(zuv::timeSource* time = zuv::timeSource::system())
    {
        context.services().time = time;
        lookup.queues = &queues;
        lookup.byId = [this](const QString& listId) {
            return directory.getById(listId).objectCast<zuv::directoryEntry>();
        };
        // Compares extensions only, exactly and in row order: "200" finds the first entry with
        // extension "200". Numbers given to setNumbers() are not searched.
        lookup.byNumber = [this](const QString& number) -> QSharedPointer<zuv::directoryEntry> {
            for (int row = 0; row < directory.count(); ++row) {
                // An item of another type casts to null and is passed over.
                const auto entry = directory.getAt(row).objectCast<zuv::directoryEntry>();
                if (entry && entry->extension() == number)
                    return entry;
            }
            return nullptr;
        };
    }
};

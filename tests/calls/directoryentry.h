#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "calls/callscontext.h"

#include <QJsonObject>
#include <QSharedPointer>

// The avatar a directory entry has selected ("cacheUrl").
class avatarEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString cacheUrl MEMBER cacheUrl CONSTANT)

public:
    QString cacheUrl;
};

// What the calls layer reads of the items above it, as plain items: a
// directory entry ("baseId", "name", "surname", "fullName", "extension",
// "avatarId", "selectedAvatar") and a queue ("serviceLevelTime").
class directoryEntry : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString baseId READ baseId CONSTANT)
    Q_PROPERTY(QString name MEMBER m_name NOTIFY dataChanged)
    Q_PROPERTY(QString surname MEMBER m_surname NOTIFY dataChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY dataChanged)
    Q_PROPERTY(QString extension MEMBER m_extension NOTIFY dataChanged)
    Q_PROPERTY(QString avatarId MEMBER m_avatarId NOTIFY dataChanged)
    Q_PROPERTY(QObject* selectedAvatar READ selectedAvatar NOTIFY dataChanged)
    Q_PROPERTY(int serviceLevelTime MEMBER m_serviceLevelTime NOTIFY dataChanged)

public:
    static QSharedPointer<directoryEntry> person(const QString& listId, const QString& name, const QString& surname,
                                                 const QString& extension = QString())
    {
        auto entry = QSharedPointer<directoryEntry>::create();
        entry->setId(listId);
        entry->m_name = name;
        entry->m_surname = surname;
        entry->m_extension = extension;
        return entry;
    }

    static QSharedPointer<directoryEntry> queue(const QString& id, int serviceLevelTime)
    {
        auto entry = QSharedPointer<directoryEntry>::create();
        entry->setId(id);
        entry->m_serviceLevelTime = serviceLevelTime;
        return entry;
    }

    // The platform id: the list id without its "_user" or "_contact".
    QString baseId() const { return id().section('_', 0, 0); }
    QString fullName() const { return m_surname.isEmpty() ? m_name : m_name + ' ' + m_surname; }
    QObject* selectedAvatar() { return m_avatar.cacheUrl.isEmpty() ? nullptr : &m_avatar; }
    // A cached image (empty: none selected) and the platform's image id.
    void setAvatar(const QString& cacheUrl, const QString& avatarId)
    {
        m_avatar.cacheUrl = cacheUrl;
        m_avatarId = avatarId;
    }

    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<zuv::listItem>) override { return true; }

private:
    QString m_name;
    QString m_surname;
    QString m_extension;
    QString m_avatarId;
    avatarEntry m_avatar;
    int m_serviceLevelTime = 0;
};

// A directory and a queue list behind a calls context, as the application
// hands them down.
struct directoryFixture
{
    zuv::list directory;
    zuv::list queues;
    zuv::callsContext context;

    explicit directoryFixture(zuv::timeSource* time = zuv::timeSource::system())
    {
        context.time = time;
        context.queues = &queues;
        context.contactById = [this](const QString& listId) { return directory.getById(listId); };
        context.contactByNumber = [this](const QString& number) -> QSharedPointer<zuv::listItem> {
            for (int row = 0; row < directory.count(); ++row) {
                if (directory.getAt(row)->property("extension").toString() == number)
                    return directory.getAt(row);
            }
            return nullptr;
        };
    }
};

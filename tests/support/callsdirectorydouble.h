#pragma once

#include "base/list.h"
#include "calls/callsdirectory.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"

#include <QSharedPointer>
#include <QString>

#include <functional>

// The directory and the queues as a test hands them to the calls: each
// look-up the test sets; an empty function or a null list finds nothing.
class callsDirectoryDouble final : public zuv::callsDirectory
{
public:
    using entryLookup = std::function<QSharedPointer<zuv::directoryEntry>(const QString&)>;
    using entrySource = std::function<zuv::directoryEntry*()>;

    entryLookup byId;
    entryLookup byNumber;
    // Its items must be queues.
    const zuv::list* queues = nullptr;
    entrySource own;
    entrySource selected;

    QSharedPointer<zuv::directoryEntry> contactById(const QString& listId) const override
    {
        return byId ? byId(listId) : nullptr;
    }
    QSharedPointer<zuv::directoryEntry> contactByNumber(const QString& number) const override
    {
        return byNumber ? byNumber(number) : nullptr;
    }
    QSharedPointer<zuv::queueEntry> queueById(const QString& id) const override
    {
        return queues ? queues->getById(id).objectCast<zuv::queueEntry>() : nullptr;
    }
    zuv::directoryEntry* ownUser() const override { return own ? own() : nullptr; }
    zuv::directoryEntry* selectedContact() const override { return selected ? selected() : nullptr; }
};

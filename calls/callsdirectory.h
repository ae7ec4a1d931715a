#pragma once

#include <QSharedPointer>
#include <QString>

namespace zuv {

class directoryEntry;
class queueEntry;

// What the calls read of the directory and the queues, the layers above
// them: entries by list id ("<id>_user", "<id>_contact") and by phone
// number, queues by id, the signed-in user's and the selected entry. Each
// answer is null when there is none.
class callsDirectory
{
public:
    virtual ~callsDirectory() = default;

    // A directory without entries or queues.
    static const callsDirectory& none();

    virtual QSharedPointer<zuv::directoryEntry> contactById(const QString& listId) const = 0;
    virtual QSharedPointer<zuv::directoryEntry> contactByNumber(const QString& number) const = 0;
    virtual QSharedPointer<zuv::queueEntry> queueById(const QString& id) const = 0;
    virtual zuv::directoryEntry* ownUser() const = 0;
    virtual zuv::directoryEntry* selectedContact() const = 0;
};

} // namespace zuv

#pragma once

#include "calls/callsdirectory.h"

namespace zuv {

class directoryFeature;
class list;

// The directory and the contact centre's queues as the calls read them,
// through the directory feature and, once set, the queue list.
class appCallsDirectory final : public callsDirectory
{
public:
    // directory must outlive the look-ups.
    explicit appCallsDirectory(directoryFeature& directory);

    // The contact centre's queues, where queueById looks; none until set.
    void setQueues(const list* queues) { m_queues = queues; }

    QSharedPointer<directoryEntry> contactById(const QString& listId) const override;
    QSharedPointer<directoryEntry> contactByNumber(const QString& number) const override;
    QSharedPointer<queueEntry> queueById(const QString& id) const override;
    directoryEntry* ownUser() const override;
    directoryEntry* selectedContact() const override;

private:
    directoryFeature& m_directory;
    const list* m_queues = nullptr;
};

} // namespace zuv

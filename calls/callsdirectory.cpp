/*
 * Answers each lookup with null, so code that needs a directory can hold a valid reference when
 * there is none.
 */
#include "calls/callsdirectory.h"

#include "calls/directoryentry.h"
#include "calls/queueentry.h"

namespace zuv {

namespace {

class noCallsDirectory final : public callsDirectory
{
public:
    QSharedPointer<directoryEntry> contactById(const QString&) const override { return nullptr; }
    QSharedPointer<directoryEntry> contactByNumber(const QString&) const override { return nullptr; }
    QSharedPointer<queueEntry> queueById(const QString&) const override { return nullptr; }
    directoryEntry* ownUser() const override { return nullptr; }
    directoryEntry* selectedContact() const override { return nullptr; }
};

} // namespace

const callsDirectory& callsDirectory::none()
{
    // Built on the first call and shared from then on, so the returned reference stays valid until
    // the program exits.
    static const noCallsDirectory directory;
    return directory;
}

} // namespace zuv

#include "calls/callscontext.h"

#include "base/listitem.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"

#include <utility>

namespace zuv {

namespace {

class noCallsContext final : public callsContext
{
public:
    sip* softphone() const override { return nullptr; }
    const callsDirectory& directory() const override { return callsDirectory::none(); }
    list* phoneDevices() const override { return nullptr; }
    list* outgoingNumbers() const override { return nullptr; }
    const list* calls() const override { return nullptr; }
    list* pendingActions() const override { return nullptr; }
    void callTravelChanged() const override {}
    call* selectedCall() const override { return nullptr; }
    listItem* selectedPhoneDevice() const override { return nullptr; }
    void setSelectedPhoneDevice(const QSharedPointer<listItem>&) const override {}
    listItem* selectedOutgoingNumber() const override { return nullptr; }
    void setSelectedOutgoingNumber(const QSharedPointer<listItem>&) const override {}
    listItem* previousSelectedOutgoingNumber() const override { return nullptr; }
    void setPreviousSelectedOutgoingNumber(const QSharedPointer<listItem>&) const override {}
    QString ringDeviceId() const override { return {}; }
    void raiseWindow() const override {}
    void setUpAssistant(const QString&, const QString&) const override {}
};

} // namespace

callsContext::callsContext(featureServices shared)
    : featureContext(std::move(shared))
{
}

const callsContext& callsContext::none()
{
    static const noCallsContext context;
    return context;
}

QSharedPointer<directoryEntry> callsContext::contactById(const QString& listId) const
{
    return directory().contactById(listId);
}

QSharedPointer<directoryEntry> callsContext::contactByNumber(const QString& number) const
{
    return directory().contactByNumber(number);
}

QSharedPointer<queueEntry> callsContext::queueById(const QString& id) const
{
    return directory().queueById(id);
}

directoryEntry* callsContext::ownUser() const
{
    return directory().ownUser();
}

directoryEntry* callsContext::selectedContact() const
{
    return directory().selectedContact();
}

QString callsContext::selectedPhoneDeviceId() const
{
    const listItem* device = selectedPhoneDevice();
    return device ? device->id() : QString();
}

} // namespace zuv

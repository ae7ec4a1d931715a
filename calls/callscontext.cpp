#include "calls/callscontext.h"

#include "base/listitem.h"
#include "base/timesource.h"
#include "backend/featureshell.h"
#include "calls/directoryentry.h"
#include "calls/queueentry.h"

namespace zuv {

namespace {

class noCallsContext final : public callsContext
{
public:
    restAPIManager* rest() const override { return nullptr; }
    const permissions* access() const override { return nullptr; }
    timeSource* time() const override { return timeSource::system(); }
    sip* softphone() const override { return nullptr; }
    zuvPref::user* localUser() const override { return nullptr; }
    zuvPref::user* sharedUser() const override { return nullptr; }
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
    featureShell* shell() const override { return nullptr; }
    void raiseWindow() const override {}
    void setUpAssistant(const QString&, const QString&) const override {}
};

} // namespace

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

bool callsContext::isWindowActive() const
{
    const featureShell* window = shell();
    return window && window->isWindowActive();
}

void callsContext::showNotification(const QString& id, const QString& type, int timeout,
                                    const QJsonObject& data) const
{
    if (featureShell* window = shell())
        window->showNotification(id, type, timeout, data);
}

void callsContext::removeNotification(const QString& id) const
{
    if (featureShell* window = shell())
        window->removeNotification(id);
}

QString callsContext::selectedPhoneDeviceId() const
{
    const listItem* device = selectedPhoneDevice();
    return device ? device->id() : QString();
}

} // namespace zuv

#include "calls/callscontext.h"

#include "base/listitem.h"
#include "base/timesource.h"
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
    QSharedPointer<directoryEntry> contactById(const QString&) const override { return nullptr; }
    QSharedPointer<directoryEntry> contactByNumber(const QString&) const override { return nullptr; }
    QSharedPointer<queueEntry> queueById(const QString&) const override { return nullptr; }
    directoryEntry* ownUser() const override { return nullptr; }
    directoryEntry* selectedContact() const override { return nullptr; }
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
    bool isWindowActive() const override { return false; }
    void showNotification(const QString&, const QString&, int, const QJsonObject&) const override {}
    void removeNotification(const QString&) const override {}
    void raiseWindow() const override {}
    void setUpAssistant(const QString&, const QString&) const override {}
};

} // namespace

const callsContext& callsContext::none()
{
    static const noCallsContext context;
    return context;
}

QString callsContext::selectedPhoneDeviceId() const
{
    const listItem* device = selectedPhoneDevice();
    return device ? device->id() : QString();
}

} // namespace zuv

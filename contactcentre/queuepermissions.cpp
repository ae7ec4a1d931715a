#include "contactcentre/queuepermissions.h"

#include "calls/jsonrecord.h"

namespace zuv {

queuePermissions::queuePermissions() = default;

bool queuePermissions::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    record.readBool("pickup_call", m_canPickupCall);
    record.readBool("pause_members", m_canPauseMembers);
    record.readBool("logout_members", m_canLogoutMembers);
    record.readBool("login_members", m_canLoginMembers);
    m_loaded = true;
    return true;
}

// The owning queue decides whether another queue's rights count (only
// loaded ones do) and takes them with copyFrom.
bool queuePermissions::update(QSharedPointer<zuv::listItem> other)
{
    return updateSource<queuePermissions>(other) != nullptr;
}

void queuePermissions::copyFrom(const queuePermissions& other)
{
    m_canPickupCall = other.m_canPickupCall;
    m_canPauseMembers = other.m_canPauseMembers;
    m_canLogoutMembers = other.m_canLogoutMembers;
    m_canLoginMembers = other.m_canLoginMembers;
}

} // namespace zuv

#include "contactcentre/queue.h"

namespace zuv {

queue::queue(const contactCentreContext& context)
    : m_context(context)
{
}

queue::~queue() = default;

template <typename T>
void queue::set(T& field, const T& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void queue::setName(const QString& value)
{
    set(m_name, value);
}

void queue::setStrategy(const QString& value)
{
    set(m_strategy, value);
}

void queue::setNumber(const QString& value)
{
    set(m_number, value);
}

void queue::setType(const QString& value)
{
    set(m_type, value);
}

void queue::setPbxOmnigroupId(const QString& value)
{
    set(m_pbxOmnigroupId, value);
}

void queue::setWebchatChannelId(const QString& value)
{
    set(m_webchatChannelId, value);
}

void queue::setIsHidden(bool value)
{
    set(m_isHidden, value);
}

void queue::setSortMembersBy(SortMembersType value)
{
    set(m_sortMembersBy, value);
}

void queue::setMaxLen(int value)
{
    set(m_maxLen, value);
}

void queue::setWaiting(int value)
{
    set(m_waiting, value);
}

void queue::setCompleted(int value)
{
    set(m_completed, value);
}

void queue::setTotal(int value)
{
    set(m_total, value);
}

void queue::setAbandoned(int value)
{
    set(m_abandoned, value);
}

void queue::setTalkTime(int value)
{
    set(m_talkTime, value);
}

void queue::setHoldTime(int value)
{
    set(m_holdTime, value);
}

void queue::setMemberTotal(int value)
{
    set(m_memberTotal, value);
}

void queue::setMemberAvailable(int value)
{
    set(m_memberAvailable, value);
}

void queue::setWaitLongest(int value)
{
    set(m_waitLongest, value);
}

void queue::setLongestWaitingSecs(int value)
{
    set(m_longestWaitingSecs, value);
}

void queue::setWaitAvg(int value)
{
    set(m_waitAvg, value);
}

void queue::setServiceLevelTime(int value)
{
    set(m_serviceLevelTime, value);
}

void queue::setServiceLevel(double value)
{
    set(m_serviceLevel, value);
}

void queue::setTbrName(const QString& value)
{
    set(m_tbrName, value);
}

void queue::setTbrNextOpen(const QDateTime& value)
{
    set(m_tbrNextOpen, value);
}

void queue::setTbrOpenUntil(const QDateTime& value)
{
    set(m_tbrOpenUntil, value);
}

void queue::setTbrColorHex(const QString& value)
{
    set(m_tbrColorHex, value);
}

void queue::setNoticeLevel(int value)
{
    set(m_noticeLevel, value);
}

void queue::setWarningLevel(int value)
{
    set(m_warningLevel, value);
}

void queue::setCriticalLevel(int value)
{
    set(m_criticalLevel, value);
}

void queue::setHistoryFilterMissedHandled(bool value)
{
    set(m_historyFilterMissedHandled, value);
}

void queue::setHistoryFilterMissedUnhandled(bool value)
{
    set(m_historyFilterMissedUnhandled, value);
}

void queue::setHistoryFilterAnswered(bool value)
{
    set(m_historyFilterAnswered, value);
}

bool queue::loggedIn() const
{
    return !m_ownMember.isNull();
}

void queue::setOwnMember(const QSharedPointer<queueMember>& member)
{
    set(m_ownMember, member);
}

queuePermissions* queue::permissions() const
{
    return nullptr;
}

int queue::allCdrRowsCount() const
{
    return m_allCdrRowsCount;
}

bool queue::cdrLoading() const
{
    return m_cdrLoading;
}

bool queue::parseFromJSON(const QJsonObject&)
{
    return true;
}

bool queue::updateFromEvent(const QJsonObject&)
{
    return true;
}

bool queue::update(QSharedPointer<listItem>)
{
    return false;
}

bool queue::matchesSearch(const QString&) const
{
    return false;
}

QSharedPointer<queueMember> queue::findMemberByUserId(const QString&) const
{
    return {};
}

QSharedPointer<queueMember> queue::findMemberByContactId(const QString&) const
{
    return {};
}

void queue::applyIsHidden(bool) {}
void queue::resetHistory() {}
void queue::updateQueueSettings() {}
void queue::resortMembers() {}
void queue::requestJoinMe() {}
void queue::requestJoinMembers(const QJsonArray&) {}
void queue::requestJoinMember(const QString&) {}
void queue::requestRemoveMember(const QString&) {}
void queue::updateMembersPriority() {}
void queue::requestNextCdrRows() {}
void queue::requestNextWebchatRows() {}
void queue::updateFilters(bool, bool, bool) {}
void queue::initMembersPopupModel() {}

} // namespace zuv

#include "contactcentre/queuehistory.h"

#include "contacts/contact.h"

namespace zuv {

apiUrl::queryItems queueHistory::filter::query() const
{
    return {};
}

bool queueHistory::filter::accepts(const queueHistory&) const
{
    return true;
}

queueHistory::queueHistory(const contactCentreContext& context) : m_context(context)
{
    setObjectName(QStringLiteral("queueHistory"));
}

queue* queueHistory::queue() const
{
    return nullptr;
}

QString queueHistory::section() const
{
    return {};
}

void queueHistory::setSrcNumber(const QString&) {}
void queueHistory::setDstNumber(const QString&) {}
void queueHistory::setCallGuid(const QString&) {}
void queueHistory::setQueueId(const QString&) {}
void queueHistory::setDisposition(const QString&) {}
void queueHistory::setAnsweredBy(const QString&) {}
void queueHistory::setUserId(const QString&) {}
void queueHistory::setReason(const QString&) {}
void queueHistory::setCallDate(const QDateTime&) {}
void queueHistory::setTalkTime(int) {}
void queueHistory::setWaitTime(int) {}
void queueHistory::setContainsHandled(bool) {}
void queueHistory::setHandledNote(const QString&) {}
void queueHistory::setHandledUserId(const QString&) {}
void queueHistory::setHandledAssignedUserId(const QString&) {}
void queueHistory::setHandledCreatedBy(const QString&) {}
void queueHistory::setHandledStatus(const QString&) {}
void queueHistory::setHandledAdded(const QDateTime&) {}
void queueHistory::setHandledUpdated(const QDateTime&) {}

bool queueHistory::parseFromJSON(const QJsonObject&)
{
    return true;
}

bool queueHistory::update(QSharedPointer<listItem>)
{
    return false;
}

void queueHistory::parseHandled(const QJsonObject&) {}

void queueHistory::setQueue(const QSharedPointer<zuv::queue>&) {}

void queueHistory::setQueueById(const QString&) {}

void queueHistory::requestUpdateHandled(const QString&, const QString&, const QString&, bool) {}

void queueHistory::requestUpdateHandled(const QString& note, const QString& status, const QString& assignedUserId)
{
    requestUpdateHandled(note, status, assignedUserId, false);
}

void queueHistory::requestHandled(bool) {}

void queueHistory::requestHandled()
{
    requestHandled(false);
}

bool queueHistory::storeHandled(const QJsonObject&)
{
    return false;
}

void queueHistory::onHandledReply(const QByteArray&, bool) {}

void queueHistory::tellUpdateFailed() {}

} // namespace zuv

/*
 * Holds one finished call of a queue, with its handled state, and reads and writes that state on
 * the platform. parseFromJSON fills the row from a call record and passes the nested handled
 * object to parseHandled, which also takes the replies to requestHandled and requestUpdateHandled.
 * The filter expresses one choice twice, as query items for the platform and as a test on a row,
 * and the two must agree. Bulk changes write the fields directly and send a single dataChanged at
 * the end, while the setters signal one by one.
 */
#include "contactcentre/queuehistory.h"

#include "backend/networkrequest.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuenotice.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryrequest.h"

#include <QJsonDocument>
#include <QSignalBlocker>

namespace zuv {

namespace {

// accepts compares this exactly and case-sensitively; a row with any other disposition counts as
// missed.
const QString answered = QStringLiteral("ANSWERED");
// Also the value assumed wherever a record gives no status.
const QString statusNew = QStringLiteral("new");
const QString statusHandled = QStringLiteral("handled");

} // namespace

// The first flag set wins, in the order answered, missedHandled, missedUnhandled. With answered
// and missedHandled both true, only the disposition ANSWERED is asked for; with no flag set there
// are no items and so no restriction.
apiUrl::queryItems queueHistory::filter::query() const
{
    const QString disposition = QStringLiteral("disposition");
    const QString handledStatus = QStringLiteral("handled_status");
    // Plain answered is the filter's own flag here; the text constant of the same name needs the
    // zuv:: prefix.
    if (answered)
        return {{disposition, zuv::answered}};
    if (missedHandled)
        return {{disposition, QStringLiteral("NOANSWERED")}, {handledStatus, statusHandled}};
    if (missedUnhandled)
        return {{disposition, QStringLiteral("NOANSWERED")}, {handledStatus, statusNew}};
    return {};
}

// Tests the flags in the same order as query, so that a row judged locally meets the same rule as
// a loaded page; a change to one needs the same change in the other. A missed call with an empty
// handled status passes missedUnhandled and fails missedHandled.
bool queueHistory::filter::accepts(const queueHistory& row) const
{
    const bool wasAnswered = row.disposition() == zuv::answered;
    // A record that never carried a handled state is a new one.
    const QString status = row.handledStatus().isEmpty() ? statusNew : row.handledStatus();
    if (answered)
        return wasAnswered;
    if (missedHandled)
        return !wasAnswered && status == statusHandled;
    if (missedUnhandled)
        return !wasAnswered && status == statusNew;
    return true;
}

queueHistory::queueHistory(contactCentreContext& context) : m_context(context)
{
    setObjectName(QStringLiteral("queueHistory"));
}

// The row refers to its queue weakly, so this is null once the queue is gone. The strong reference
// ends with the return, so the raw pointer does not keep the queue alive for the caller.
zuv::queue* queueHistory::queue() const
{
    return m_queue.toStrongRef().data();
}

// Shared by the plain setters: one dataChanged for a real change, none for an equal value.
template <typename T>
void queueHistory::change(T& field, const T& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

QString queueHistory::section() const
{
    // The pattern has no time of day, so calls at 09:00 and 17:00 on one date give the same text.
    return utility::formatDate(m_callDate, QStringLiteral("ddd MMMM d yyyy"));
}

void queueHistory::setSrcNumber(const QString& value)
{
    change(m_srcNumber, value);
}

void queueHistory::setDstNumber(const QString& value)
{
    change(m_dstNumber, value);
}

void queueHistory::setCallGuid(const QString& value)
{
    change(m_callGuid, value);
}

void queueHistory::setQueueId(const QString& value)
{
    change(m_queueId, value);
}

void queueHistory::setDisposition(const QString& value)
{
    change(m_disposition, value);
}

void queueHistory::setAnsweredBy(const QString& value)
{
    change(m_answeredBy, value);
}

void queueHistory::setUserId(const QString& value)
{
    change(m_userId, value);
}

void queueHistory::setReason(const QString& value)
{
    change(m_reason, value);
}

void queueHistory::setCallDate(const QDateTime& value)
{
    change(m_callDate, value);
}

void queueHistory::setTalkTime(int value)
{
    change(m_talkTime, value);
}

void queueHistory::setWaitTime(int value)
{
    change(m_waitTime, value);
}

void queueHistory::setContainsHandled(bool value)
{
    // Independent of the handled status: setting one leaves the other alone, and the filter looks
    // only at the status.
    change(m_containsHandled, value);
}

void queueHistory::setHandledNote(const QString& value)
{
    change(m_handledNote, value);
}

void queueHistory::setHandledUserId(const QString& value)
{
    change(m_handledUserId, value);
}

void queueHistory::setHandledAssignedUserId(const QString& value)
{
    change(m_handledAssignedUserId, value);
}

void queueHistory::setHandledCreatedBy(const QString& value)
{
    change(m_handledCreatedBy, value);
}

void queueHistory::setHandledStatus(const QString& value)
{
    // Stores an empty status as it is; parseHandled, by contrast, turns it into new.
    change(m_handledStatus, value);
}

void queueHistory::setHandledAdded(const QDateTime& value)
{
    change(m_handledAdded, value);
}

void queueHistory::setHandledUpdated(const QDateTime& value)
{
    change(m_handledUpdated, value);
}

bool queueHistory::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const std::optional<QString> id = record.text("id")) {
        // The whole record is told once, at the end.
        const QSignalBlocker quiet(this);
        setId(*id);
    }
    record.readDateTime("calldate", m_callDate);
    record.readText("callerid", m_srcNumber);
    record.readText("did", m_dstNumber);
    record.readText("ast_queue_id", m_queueId);
    record.readText("disposition", m_disposition);
    record.readText("reason", m_reason);
    record.readText("answered_by", m_answeredBy);
    record.readText("pbx_user_id", m_userId);
    record.readText("call_guid", m_callGuid);
    record.readInt("talk_time", m_talkTime);
    record.readInt("wait_time", m_waitTime);
    record.readText("transcript_id", m_transcriptionId);
    record.readText("transcript_status", m_transcriptionStatus);
    // null is a call no one handled yet.
    if (record.has("handled"))
        parseHandled(record.value("handled").toObject());

    // Runs after the numbers are read. An empty number is not looked up and leaves the contact as
    // it was, as does a missing directory.
    if (contactsModel* directory = m_context.directory()) {
        if (!m_srcNumber.isEmpty())
            m_srcContact = directory->contactByNumber(m_srcNumber);
        if (!m_dstNumber.isEmpty())
            m_dstContact = directory->contactByNumber(m_dstNumber);
    }
    Q_EMIT dataChanged();
    return true;
}

bool queueHistory::update(QSharedPointer<listItem> other)
{
    const queueHistory* source = updateSource<queueHistory>(other);
    if (!source)
        return false;
    {
        // The inner scope ends the blocking before the signal at the end of update; a blocker
        // living on to that point would swallow it.
        const QSignalBlocker quiet(this);
        // The id is taken over too, unlike in queueCaller::update.
        setId(source->id());
        setDeprecated(source->deprecated());
    }
    // A whole copy, empty values included: a source whose queue was never set clears the queue of
    // this row as well.
    m_srcNumber = source->m_srcNumber;
    m_dstNumber = source->m_dstNumber;
    m_callGuid = source->m_callGuid;
    m_queueId = source->m_queueId;
    m_disposition = source->m_disposition;
    m_answeredBy = source->m_answeredBy;
    m_userId = source->m_userId;
    m_reason = source->m_reason;
    m_callDate = source->m_callDate;
    m_talkTime = source->m_talkTime;
    m_waitTime = source->m_waitTime;
    m_srcContact = source->m_srcContact;
    m_dstContact = source->m_dstContact;
    m_queue = source->m_queue;
    m_containsHandled = source->m_containsHandled;
    m_handledNote = source->m_handledNote;
    m_handledUserId = source->m_handledUserId;
    m_handledAssignedUserId = source->m_handledAssignedUserId;
    m_handledCreatedBy = source->m_handledCreatedBy;
    m_handledStatus = source->m_handledStatus;
    m_handledAdded = source->m_handledAdded;
    m_handledUpdated = source->m_handledUpdated;
    m_transcriptionId = source->m_transcriptionId;
    m_transcriptionStatus = source->m_transcriptionStatus;
    Q_EMIT dataChanged();
    return true;
}

// Replaces the whole handled state: a key that is absent resets its field instead of keeping the
// old value. A JSON null arrives as an empty object and gives status new with containsHandled
// false; an object with only the status handled gives containsHandled true and an empty note.
// Sends no signal, so each caller emits dataChanged afterwards.
void queueHistory::parseHandled(const QJsonObject& handled)
{
    const jsonRecord record(handled, this);
    m_handledAdded = record.dateTime("added").value_or(QDateTime());
    m_handledUpdated = record.dateTime("updated").value_or(QDateTime());
    m_handledNote = record.text("note").value_or(QString());
    m_handledUserId = record.text("pbx_user_id").value_or(QString());
    m_handledCreatedBy = record.text("created_by").value_or(QString());
    m_handledAssignedUserId = record.text("assigned_pbx_user_id").value_or(QString());
    const QString status = record.text("status").value_or(QString());
    m_handledStatus = status.isEmpty() ? statusNew : status;
    // Judged by the object, since the status is never empty at this point and cannot tell whether
    // a handled entry came.
    m_containsHandled = !handled.isEmpty();
}

void queueHistory::setQueue(const QSharedPointer<zuv::queue>& queue)
{
    if (m_queue == queue)
        return;
    m_queue = queue;
    Q_EMIT dataChanged();
}

void queueHistory::setQueueById(const QString& id)
{
    const list* queues = m_context.queues();
    // An unknown id, or a context without a queue list, clears the queue.
    setQueue(queues ? queues->getById(id).objectCast<zuv::queue>() : QSharedPointer<zuv::queue>());
}

void queueHistory::requestUpdateHandled(const QString& note, const QString& status, const QString& assignedUserId,
                                        bool autoDelete)
{
    // The body is form-encoded. The note is free text, so it is escaped to keep a character such
    // as & from starting a new field.
    const QByteArray body = QByteArrayLiteral("note=") + utility::escape(note) + QByteArrayLiteral("&status=") +
                            status.toUtf8() + QByteArrayLiteral("&assigned_pbx_user_id=") + assignedUserId.toUtf8();
    // autoDelete is attached to the request itself and read back from it in onHandledReply, so
    // each reply carries its own choice.
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("requestUpdateHandled"), QNetworkAccessManager::CustomOperation,
        handledPath(), body, [this](networkRequest& reply) { onHandledReply(reply); }, {},
        {{QStringLiteral("autoDelete"), autoDelete}});
    // Without a request no errorOccurred can follow, so the failure is told here.
    if (!sent) {
        tellUpdateFailed();
        return;
    }
    // The row keeps its state; the agent must know the platform did not take it.
    connect(sent, &networkRequest::errorOccurred, this, &queueHistory::tellUpdateFailed);
}

void queueHistory::requestUpdateHandled(const QString& note, const QString& status, const QString& assignedUserId)
{
    // The row stays in its list after the reply.
    requestUpdateHandled(note, status, assignedUserId, false);
}

// Fetches the state from the same path that requestUpdateHandled writes to; both replies end in
// onHandledReply. With autoDelete the row leaves its list once the state has arrived.
void queueHistory::requestHandled(bool autoDelete)
{
    directoryRequest::send(
        this, m_context.rest(), QStringLiteral("requestHandled"), QNetworkAccessManager::GetOperation, handledPath(),
        QByteArray(), [this](networkRequest& reply) { onHandledReply(reply); }, {},
        {{QStringLiteral("autoDelete"), autoDelete}});
}

void queueHistory::requestHandled()
{
    requestHandled(false);
}

QStringList queueHistory::handledPath() const
{
    // The row's list id is the last part, so it must be set before a request: id 42 gives queue,
    // cdr, handled, 42.
    return {QStringLiteral("queue"), QStringLiteral("cdr"), QStringLiteral("handled"), id()};
}

void queueHistory::onHandledReply(networkRequest& reply)
{
    // The row takes the state from the reply, not from the values sent. A body that is no JSON
    // object yields an empty one, which parseHandled stores as not handled.
    parseHandled(QJsonDocument::fromJson(reply.readAll()).object());
    Q_EMIT dataChanged();
    // Comes after the signal and stays last, because leaving the list can release the last
    // reference to this row.
    if (reply.value(QStringLiteral("autoDelete")).toBool())
        removeFromSourceModel();
}

// Reached both when no request was sent and when a sent one failed. The log gets the row's id, the
// user only the short notice.
void queueHistory::tellUpdateFailed()
{
    logger::instance()->warning(logger::classModule(this), QStringLiteral("handled state not updated"), id());
    queueNotice::showFailure(m_context, tr("Call not updated"));
}

} // namespace zuv

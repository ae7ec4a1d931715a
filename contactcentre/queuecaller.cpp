/*
 * Holds one waiting caller's state in step with the platform's records and sends the pickup
 * request for it. parseFromJSON writes a record straight into the fields and then matches the
 * number with the directory; update merges another caller into this one and signals only what
 * differs. The waiting time travels beside the rest on waitTimeChanged, so a tick does not raise
 * dataChanged. A refused pickup comes back through onAnswerError, which may take the caller out of
 * its list.
 */
#include "contactcentre/queuecaller.h"

#include "backend/networkrequest.h"
#include "base/list.h"
#include "base/logger.h"
#include "calls/jsonrecord.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queuenotice.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryrequest.h"

namespace zuv {

queueCaller::queueCaller(QSharedPointer<zuv::queue> queue, contactCentreContext& context)
    : m_context(context)
    , m_queue(std::move(queue))
{
}

queueCaller::~queueCaller() = default;

template <typename T>
void queueCaller::assign(T& field, const T& value)
{
    // store tells whether the value differed, so setting an equal value sends no signal.
    if (store(field, value))
        Q_EMIT dataChanged();
}

void queueCaller::setNumber(const QString& value) { assign(m_number, value); }
void queueCaller::setName(const QString& value) { assign(m_name, value); }
void queueCaller::setWaitColor(const QString& value) { assign(m_waitColor, value); }
void queueCaller::setAdded(const QDateTime& value) { assign(m_added, value); }
void queueCaller::setWaitTime(int value)
{
    if (store(m_waitTime, value))
        Q_EMIT waitTimeChanged();
}
void queueCaller::setPosition(int value) { assign(m_position, value); }

bool queueCaller::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const auto id = record.text("id"))
        setId(*id);
    record.readText("number", m_number);
    // readInt writes past setWaitTime, so the old value is kept here to decide at the end whether
    // waitTimeChanged is due: 12 to 15 sends it, 12 to 12 does not.
    const int waited = m_waitTime;
    record.readInt("wait_time", m_waitTime);
    record.readInt("position", m_position);
    record.readDateTime("added", m_added);
    record.readText("pbx_queue_id", m_queueId);
    // Must follow the reading of the number. Without a directory the contact becomes null, so an
    // earlier match is not kept.
    const contactsModel* directory = m_context.directory();
    m_contact = directory ? directory->contactByNumber(m_number) : nullptr;
    Q_EMIT dataChanged();
    if (m_waitTime != waited)
        Q_EMIT waitTimeChanged();
    return true;
}

bool queueCaller::update(QSharedPointer<zuv::listItem> other)
{
    const queueCaller* source = updateSource<queueCaller>(other);
    if (!source)
        return false;
    // Most events bring only the platform's newer waiting time, which has a
    // signal of its own: the lists and every queue's view of them hear of a
    // caller only when something else changed.
    bool changed = false;
    // store stands left of the || so that it runs for every field. The other way round, the first
    // difference would short-circuit the rest and leave those fields uncopied.
    const auto take = [&changed](auto& field, const auto& value) { changed = store(field, value) || changed; };
    take(m_number, source->m_number);
    take(m_name, source->m_name);
    take(m_waitColor, source->m_waitColor);
    take(m_added, source->m_added);
    take(m_position, source->m_position);
    take(m_contact, source->m_contact);
    take(m_queue, source->m_queue);
    take(m_queueId, source->m_queueId);
    setDeprecated(source->deprecated());
    if (changed)
        Q_EMIT dataChanged();
    // Goes through the setter, outside the changed flag: a report of 30 over a locally counted 28
    // sends waitTimeChanged alone.
    setWaitTime(source->m_waitTime);
    return true;
}

bool queueCaller::isInOwnQueue() const
{
    const list* queues = m_context.queues();
    const auto found = queues->getById(m_queueId).objectCast<zuv::queue>();
    return found && found->ownMember();
}

QString queueCaller::contactDisplayName() const
{
    if (!m_contact)
        return {};
    const QString surname = m_contact->surname();
    // An entry without a surname gives the bare name, with no trailing space.
    return surname.isEmpty() ? m_contact->name() : m_contact->name() + QLatin1Char(' ') + surname;
}

void queueCaller::answer()
{
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("answer"), QNetworkAccessManager::PostOperation,
        {QStringLiteral("queue"), m_queueId, QStringLiteral("caller"), id(), QStringLiteral("pickup")});
    // With this as the receiver, Qt drops the connection when the caller is destroyed before the
    // answer comes.
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this, &queueCaller::onAnswerError);
}

// Not found means another agent took the call: the caller is gone on the
// platform already, so it leaves the list now rather than with the next
// event. Any other refusal leaves the caller waiting, and the user is told.
void queueCaller::onAnswerError(QNetworkReply::NetworkError code)
{
    logger::instance()->warning(logger::classModule(this), QStringLiteral("answer: pickup failed"),
                                QString::number(int(code)));
    if (code != QNetworkReply::ContentNotFoundError) {
        queueNotice::showFailure(m_context, tr("Call not picked up"));
        return;
    }
    queueNotice::showFailure(m_context, tr("Call has already been handled"));
    // Stays the last step: the list holds its rows by shared pointer, and letting go of this one
    // can end the object.
    removeFromSourceModel();
}

} // namespace zuv

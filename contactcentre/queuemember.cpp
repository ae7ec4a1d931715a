/*
 * Holds the state of one queue agent and turns the user's remove, pause and resume into platform
 * requests. State comes in by parsing a platform record, by copying a newer member of the same
 * kind, or through the setters, and views hear of it through signals. The current call's length
 * and the time since the last call have signals of their own because they count on continuously.
 * Requests leave the member as it is: its fields move only when fresh state is parsed or copied
 * in, and a refusal becomes a notice to the user.
 */
#include "contactcentre/queuemember.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contactcentre/queuenotice.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryrequest.h"

namespace zuv {

namespace {

// The platform misspells the prefix of agents reached on outside numbers.
const QString misspeltExternal = QStringLiteral("Exernal:");
const QString external = QStringLiteral("External:");

// 1, "1" and true pause; 0, "0", false and null do not. Other text reads as
// no number and pauses, as any value other than 0 does.
bool readPaused(const QJsonValue& value)
{
    // A JSON boolean is taken as it is and does not go through the number reading.
    if (value.isBool())
        return value.toBool();
    // Null is settled here so that it cannot end in the fallback of -1 below, which counts as
    // paused.
    if (value.isNull())
        return false;
    // The fallback must not be 0: "0" reads as 0 and means not paused, while a text such as "yes"
    // gives -1 and means paused.
    return utility::parseInt(value, -1) != 0;
}

} // namespace

queueMember::queueMember(contactCentreContext& context)
    : m_context(context)
{
}

queueMember::~queueMember() = default;

template <typename T>
void queueMember::assign(T& field, const T& value)
{
    // The signal follows only when store reports a change, so setting the same value again does
    // not disturb the views.
    if (store(field, value))
        Q_EMIT dataChanged();
}

void queueMember::setName(const QString& value) { assign(m_name, value); }
void queueMember::setUserId(const QString& value) { assign(m_userId, value); }
void queueMember::setQueueId(const QString& value) { assign(m_queueId, value); }
void queueMember::setRemoteNumber(const QString& value) { assign(m_remoteNumber, value); }
void queueMember::setRemoteName(const QString& value) { assign(m_remoteName, value); }
void queueMember::setPausedReason(const QString& value) { assign(m_pausedReason, value); }
void queueMember::setPaused(bool value) { assign(m_paused, value); }
void queueMember::setRemoteSeconds(int value) { assign(m_remoteSeconds, value); }
void queueMember::setPenalty(int value) { assign(m_penalty, value); }
void queueMember::setPriority(int value) { assign(m_priority, value); }
void queueMember::setWarpuptime(int value) { assign(m_warpuptime, value); }
void queueMember::setCallsTaken(int value) { assign(m_callsTaken, value); }
void queueMember::setWebchatsTaken(int value) { assign(m_webchatsTaken, value); }
void queueMember::setLastCall(int value)
{
    // This bypasses assign because the count ticks every second, and dataChanged would make views
    // refresh the whole row each time.
    if (store(m_lastCall, value))
        Q_EMIT lastCallChanged();
}
void queueMember::setAvgCallLength(int value) { assign(m_avgCallLength, value); }
void queueMember::setSkills(int value) { assign(m_skills, value); }

void queueMember::setDurBridged(int value)
{
    if (store(m_durBridged, value))
        Q_EMIT durBridgedChanged();
}

// A pause the platform set for a reason (wrap-up, say) keeps the agent
// counted as active; only a pause by hand does not.
bool queueMember::isActive() const
{
    // Paused with an empty reason gives false; paused with a reason, or not paused at all, gives
    // true.
    return !m_paused || !m_pausedReason.isEmpty();
}

bool queueMember::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // The id has to be read before findContact runs, which builds the ids of an outside agent's
    // entry from it.
    if (const auto id = record.text("id"))
        setId(*id);
    // Only the prefix is exchanged, so "Exernal:Desk" becomes "External:Desk". This happens before
    // findContact, which copies the name into an outside agent's entry.
    if (record.readText("membername", m_name) && m_name.startsWith(misspeltExternal))
        m_name.replace(0, misspeltExternal.size(), external);
    record.readText("remote_name", m_remoteName);
    record.readText("remote_number", m_remoteNumber);
    record.readInt("remote_seconds", m_remoteSeconds);
    record.readText("pbx_queue_id", m_queueId);
    record.readText("pbx_user_id", m_userId);
    record.readInt("penalty", m_penalty);
    // A record without the key keeps the present pause state; reading a missing value would
    // otherwise decide it.
    if (record.has("paused"))
        m_paused = readPaused(record.value("paused"));
    record.readInt("priority", m_priority);
    record.readInt("wrapuptime", m_warpuptime);
    record.readInt("calls_taken", m_callsTaken);
    record.readInt("webchats_taken", m_webchatsTaken);
    record.readInt("last_call", m_lastCall);
    record.readInt("avg_call_length", m_avgCallLength);
    record.readInt("skills", m_skills);
    record.readText("paused_reason", m_pausedReason);
    record.readInt("dur_bridged", m_durBridged);
    // Needs the id, user id and name read above, and runs before the signal so that views asking
    // for the contact get the new one.
    findContact();
    Q_EMIT dataChanged();
    return true;
}

// A colleague is found in the directory; an agent without a platform user
// (an outside number) gets an entry of its own that no directory list holds.
void queueMember::findContact()
{
    // The former entry is dropped first, so a missing directory leaves null and not the contact of
    // an earlier user id.
    m_contact.reset();
    if (!m_userId.isEmpty()) {
        // The directory lists its users under suffixed ids: user id "42" is looked up as
        // "42_user".
        if (const contactsModel* directory = m_context.directory())
            m_contact = directory->contactById(m_userId + QStringLiteral("_user")).objectCast<zuv::contact>();
        return;
    }
    // The made-up id also becomes the member's user id, so both name the same entry: member "7"
    // gets "7_queueMember".
    m_userId = id() + QStringLiteral("_queueMember");
    m_contact = QSharedPointer<zuv::contact>::create();
    m_contact->setId(m_userId);
    m_contact->setName(m_name);
}

bool queueMember::update(QSharedPointer<zuv::listItem> other)
{
    // A source that is not usable as a queue member yields null, and the update is refused before
    // any field has changed.
    const queueMember* source = updateSource<queueMember>(other);
    if (!source)
        return false;
    m_name = source->m_name;
    m_userId = source->m_userId;
    m_queueId = source->m_queueId;
    m_remoteNumber = source->m_remoteNumber;
    m_remoteName = source->m_remoteName;
    // The entry is shared with the source and not looked up again; it belongs to the user id
    // copied above.
    m_contact = source->m_contact;
    m_paused = source->m_paused;
    m_remoteSeconds = source->m_remoteSeconds;
    m_penalty = source->m_penalty;
    m_priority = source->m_priority;
    m_warpuptime = source->m_warpuptime;
    m_callsTaken = source->m_callsTaken;
    // The change is remembered here and signalled at the end, when the other fields are in place
    // too.
    const bool lastCallMoved = store(m_lastCall, source->m_lastCall);
    m_avgCallLength = source->m_avgCallLength;
    m_skills = source->m_skills;
    setDeprecated(source->deprecated());
    m_durBridged = source->m_durBridged;
    m_pausedReason = source->m_pausedReason;
    // The web chat count comes from the web chat channel; a queue report of
    // none must not wipe it.
    if (source->m_webchatsTaken > 0)
        m_webchatsTaken = source->m_webchatsTaken;
    Q_EMIT dataChanged();
    if (lastCallMoved)
        Q_EMIT lastCallChanged();
    return true;
}

void queueMember::remove()
{
    sendChange(change::remove);
}

void queueMember::pause()
{
    sendChange(change::pause);
}

void queueMember::resume()
{
    sendChange(change::resume);
}

networkRequest* queueMember::sendChange(change what)
{
    // Each case pairs an operation name for the log with its verb, form body and failure text.
    // Pause and resume differ only in the body's paused value.
    switch (what) {
    case change::remove:
        return send(QStringLiteral("remove"), QNetworkAccessManager::DeleteOperation, {}, tr("Agent not removed"));
    case change::pause:
        return send(QStringLiteral("pause"), QNetworkAccessManager::CustomOperation, "paused=1",
                    tr("Agent not paused"));
    case change::resume:
        return send(QStringLiteral("resume"), QNetworkAccessManager::CustomOperation, "paused=0",
                    tr("Pause not ended"));
    }
    return nullptr;
}

// The lists change only with the platform's next queue event; a refusal
// changes nothing here, so the user is told.
networkRequest* queueMember::send(const QString& operation, QNetworkAccessManager::Operation verb,
                                  const QByteArray& body, const QString& failureText)
{
    // The address is built from the queue id and the member id, so both must be set: queue "5" and
    // member "7" give queue/5/member/7.
    networkRequest* sent =
        directoryRequest::send(this, m_context.rest(), operation, verb,
                               {QStringLiteral("queue"), m_queueId, QStringLiteral("member"), id()}, body);
    // With no request there is no reply to watch; callers of sendChange receive the null.
    if (!sent)
        return nullptr;
    // The texts are captured by value because the answer arrives after this method has returned.
    // With the member as context object, the connection ends when the member is destroyed.
    connect(sent, &networkRequest::errorOccurred, this, [this, operation, failureText](QNetworkReply::NetworkError code) {
        logger::instance()->warning(logger::classModule(this), operation + QStringLiteral(": refused"),
                                    QString::number(int(code)));
        queueNotice::showFailure(m_context, failureText);
    });
    return sent;
}

} // namespace zuv

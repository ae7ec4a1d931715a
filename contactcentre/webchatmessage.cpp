/*
 * Keeps one chat message and derives from its raw values what a view shows: whose it is, whether
 * it opens a run, and its display time. Author, time and neighbour feed the run header, so a
 * change to one of them ends in recomputing it, and the author must be resolved before that step.
 * Parsing merges an event into the message, whereas update copies another message whole. Requests
 * go out under the message's id; actions that concern the chat are passed to the session with the
 * copy from the session's own list.
 */
#include "contactcentre/webchatmessage.h"

#include "backend/networkrequest.h"
#include "base/list.h"
#include "base/localclock.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "contactcentre/webchatrequest.h"
#include "contactcentre/webchatsession.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"

#include <QJsonValue>
#include <QTime>

namespace zuv {

namespace {

const QString moduleName = QStringLiteral("webchatMessage");
const QString visitorId = QStringLiteral("0");
// The id of a message written here until the platform answers.
const QString unsentId = QStringLiteral("0");

// Minutes of the day, seconds dropped: runs compare clock minutes only.
int minuteOfDay(const QDateTime& when)
{
    // 14:05:59 gives 14 * 60 + 5 = 845, the same as 14:05:00.
    const QTime time = when.time();
    return time.hour() * 60 + time.minute();
}

} // namespace

webchatMessage::webchatMessage(contactCentreContext& context)
    : m_context(context)
{
}

webchatMessage::~webchatMessage() = default;

QString webchatMessage::plainText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : utility::parseString(value);
}

template <typename T>
void webchatMessage::assign(T& field, const T& value)
{
    // The signal is tied to a real change, so setting an equal value again stays silent.
    if (store(field, value))
        Q_EMIT dataChanged();
}

void webchatMessage::setIsFirst(bool value) { assign(m_isFirst, value); }
void webchatMessage::setIsDelivered(bool value) { assign(m_isDelivered, value); }
void webchatMessage::setIsDeleted(bool value) { assign(m_isDeleted, value); }
void webchatMessage::setIsEdited(bool value) { assign(m_isEdited, value); }
void webchatMessage::setCreatedWhenText(const QString& value) { assign(m_createdWhenText, value); }
void webchatMessage::setEventType(const QString& value) { assign(m_eventType, value); }
void webchatMessage::setTextContent(const QString& value) { assign(m_textContent, value); }

void webchatMessage::setCreated(const QDateTime& value)
{
    if (!store(m_created, value))
        return;
    // This signal goes out before the two derived values are refreshed; each of them signals by
    // itself if it changes.
    Q_EMIT dataChanged();
    updateMessageCreatedWhenText();
    updateIsFirst();
}

void webchatMessage::setPreviousMessage(const QSharedPointer<webchatMessage>& value)
{
    if (m_previousMessage != value) {
        m_previousMessage = value;
        Q_EMIT dataChanged();
    }
    // Runs even when the link is unchanged, because the older message's author or time may have
    // changed since the last call.
    updateIsFirst();
}

void webchatMessage::setSession(const QSharedPointer<webchatSession>& value)
{
    if (m_session != value) {
        m_session = value;
        Q_EMIT dataChanged();
    }
    updateIsFirst();
}

void webchatMessage::setHistory(const QSharedPointer<webchatHistory>& value)
{
    if (m_history != value) {
        m_history = value;
        Q_EMIT dataChanged();
    }
    updateIsFirst();
}

void webchatMessage::setPbxUserId(const QString& value)
{
    if (!store(m_pbxUserId, value))
        return;
    // Must come before updateIsFirst, which compares isOwn and the author id with those of the
    // older message.
    if (!updateAuthor()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("setPbxUserId: own user is null"));
        return;
    }
    updateIsFirst();
    Q_EMIT dataChanged();
}

void webchatMessage::setIsEditing(bool value, bool tellSession)
{
    // Only the signal depends on a change. The session is told below even when the value was
    // already set.
    if (store(m_isEditing, value))
        Q_EMIT dataChanged();
    if (!tellSession)
        return;
    // The session keeps only one own message in its editor.
    const QSharedPointer<webchatSession> owner = session();
    if (const QSharedPointer<webchatMessage> listed = listedIn(owner.data()))
        owner->onMessageEditingChanged(listed, value);
}

QSharedPointer<webchatMessage> webchatMessage::listedIn(webchatSession* owner) const
{
    // The look-up goes by id, so callers hand the session the object it holds itself and not a
    // detached copy. Without a session the result is null.
    return owner ? owner->messages()->getById(id()).objectCast<webchatMessage>() : nullptr;
}

bool webchatMessage::updateAuthor()
{
    const zuv::contact* own = m_context.ownUser();
    if (!own)
        return false;
    // With own base id "7", author "7" is own, "0" is the visitor, and "12" is looked up as
    // "12_user". A look-up that found nothing leaves the contact null, so the next call tries
    // again.
    m_isOwn = m_pbxUserId == own->baseId();
    if (m_isOwn || m_pbxUserId == visitorId) {
        m_contact.reset();
    } else if (!m_contact || m_contact->baseId() != m_pbxUserId) {
        // A colleague: the directory entry, looked up again only when the
        // author changed.
        const contactsModel* directory = m_context.directory();
        m_contact = directory ? directory->contactById(m_pbxUserId + QStringLiteral("_user")).objectCast<zuv::contact>()
                              : nullptr;
    }
    return true;
}

void webchatMessage::updateIsFirst()
{
    const QSharedPointer<webchatMessage> previous = previousMessage();
    bool first = false;
    // A run opens when there is no older message or when the author differs. Otherwise a later
    // clock minute opens one: 10:04:59 followed by 10:05:01 differs by 1 and does, 10:05:01
    // followed by 10:05:58 differs by 0 and doesn't. If either time is invalid, the same author
    // continues the run.
    if (!previous || previous->m_isOwn != m_isOwn || previous->m_pbxUserId != m_pbxUserId)
        first = true;
    else if (m_created.isValid() && previous->m_created.isValid())
        first = minuteOfDay(m_created) - minuteOfDay(previous->m_created) >= 1;
    setIsFirst(first);
}

void webchatMessage::updateMessageCreatedWhenText()
{
    QString text;
    if (m_created.isValid()) {
        // The current time comes from the context's time source and is converted to local time,
        // since created is held in local time too and the days must be comparable.
        const QDate today = localClock::toLocal(m_context.time()->now()).date();
        const QDate day = m_created.date();
        // For a message at 14:05 the result is "14:05" today, "03-09 14:05" for 9 March of the
        // current year, and the same with the year in front for other years. An invalid time gives
        // an empty text.
        if (day == today)
            text = m_created.toString(QStringLiteral("hh:mm"));
        else if (day.year() == today.year())
            text = m_created.toString(QStringLiteral("MM-dd hh:mm"));
        else
            text = m_created.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    setCreatedWhenText(text);
}

bool webchatMessage::parseFromJSON(const QJsonObject& object)
{
    // Checked before anything is written, so a refused object leaves the message untouched. It
    // also means updateAuthor below cannot fail for lack of an own user.
    if (!m_context.ownUser()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("parseFromJSON: own user is null"));
        return false;
    }
    // One look-up per key: an absent key reads as undefined.
    const auto field = [&object](const char* key) { return object.value(QLatin1String(key)); };
    const QString eventType = utility::parseString(field("event_type"));
    if (!eventType.isEmpty())
        m_eventType = eventType;
    // Here and below an absent key keeps the current value, so an event carrying only some keys
    // can be applied to a filled message. A key present with null does not count as absent.
    if (const QJsonValue id = field("message_id"); !id.isUndefined())
        setId(utility::parseString(id));
    if (const QJsonValue session = field("session_id"); !session.isUndefined())
        m_sessionId = utility::parseString(session);
    if (const QJsonValue seqno = field("msg_seqno"); !seqno.isUndefined())
        m_seqno = utility::parseInt(seqno);
    if (const QJsonValue delivered = field("delivered"); !delivered.isUndefined())
        m_isDelivered = utility::parseInt(delivered) == 1;
    const QDateTime created = utility::parseDateTime(field("created_utc"));
    // setCreated already recomputes the run header, but still with the old author; the call near
    // the end corrects it.
    if (created.isValid())
        setCreated(localClock::toLocal(created));
    const QString state = utility::parseString(field("msg_state"));
    // The flags are only ever raised here: a state such as "pending" clears neither, and "deleted"
    // leaves an earlier edited mark in place.
    if (state == QLatin1String("deleted"))
        setIsDeleted(true);
    else if (state == QLatin1String("updated"))
        setIsEdited(true);
    const QLatin1String authorKey("pbx_user_id");
    // The top-level author wins over the one inside "meta". If "meta" is missing or no object,
    // toObject gives an empty object and the current author stays.
    if (const QJsonValue author = object.value(authorKey); !author.isUndefined())
        m_pbxUserId = utility::parseString(author);
    else if (const QJsonValue metaAuthor = field("meta").toObject().value(authorKey); !metaAuthor.isUndefined())
        m_pbxUserId = utility::parseString(metaAuthor);
    updateAuthor();
    // The text as typed: "100%25" is what the visitor wrote, not "100%".
    QJsonValue typed = field("text_msg");
    // "text" is used only when "text_msg" is absent; an empty "text_msg" does not fall back to it.
    if (typed.isUndefined())
        typed = field("text");
    const QString text = plainText(typed);
    // An empty text never wipes the stored one, so an event that only reports a state keeps the
    // message readable.
    if (!text.isEmpty())
        m_textContent = text;
    updateIsFirst();
    Q_EMIT dataChanged();
    return true;
}

bool webchatMessage::update(QSharedPointer<listItem> other)
{
    const webchatMessage* source = updateSource<webchatMessage>(other);
    if (!source)
        return false;
    // Derived values such as isOwn, isFirst and the display time are copied, not recomputed, and
    // the fields are written directly so that one dataChanged at the end covers them. The context
    // stays this message's own.
    setDeprecated(source->deprecated());
    setId(source->id());
    m_sessionId = source->m_sessionId;
    m_seqno = source->m_seqno;
    m_isDelivered = source->m_isDelivered;
    m_isDeleted = source->m_isDeleted;
    m_isEdited = source->m_isEdited;
    m_isEditing = source->m_isEditing;
    m_textContent = source->m_textContent;
    m_pbxUserId = source->m_pbxUserId;
    m_contact = source->m_contact;
    m_created = source->m_created;
    m_createdWhenText = source->m_createdWhenText;
    m_isFirst = source->m_isFirst;
    m_isOwn = source->m_isOwn;
    m_previousMessage = source->m_previousMessage;
    m_isRead = source->m_isRead;
    m_eventType = source->m_eventType;
    m_session = source->m_session;
    m_history = source->m_history;
    Q_EMIT dataChanged();
    return true;
}

void webchatMessage::init(const QString& eventType, const QString& pbxUserId, const QString& text)
{
    const zuv::contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("init: own user is null"));
        return;
    }
    setEventType(eventType);
    setPbxUserId(pbxUserId);
    // setPbxUserId returns early when the id is unchanged, so isOwn is set here to be right in
    // that case as well.
    m_isOwn = own->baseId() == pbxUserId;
    setId(unsentId);
    setIsDelivered(false);
    setTextContent(text);
}

networkRequest* webchatMessage::send(const QString& description, QNetworkAccessManager::Operation verb,
                                     QStringList segments, const std::optional<QJsonObject>& json)
{
    // Prepending builds the path back to front. For id "57" and the segments "status", "delivered"
    // it becomes user, webchat, message, 57, status, delivered.
    segments.prepend(id());
    segments.prepend(QStringLiteral("message"));
    segments.prepend(QStringLiteral("webchat"));
    segments.prepend(QStringLiteral("user"));
    return webchatRequest::send(moduleName, description, m_context.rest(), verb, segments, {}, json);
}

void webchatMessage::requestUpdate(const QString& messageText)
{
    send(QStringLiteral("Sending request to update message: ["), QNetworkAccessManager::PostOperation, {},
         QJsonObject{{QStringLiteral("text_msg"), messageText}});
}

void webchatMessage::requestDelete()
{
    send(QStringLiteral("Sending request to delete message: ["), QNetworkAccessManager::DeleteOperation, {});
}

void webchatMessage::requestDelivered()
{
    networkRequest* sent = send(QStringLiteral("Sending request to set message as delivered: ["),
                                QNetworkAccessManager::PostOperation,
                                {QStringLiteral("status"), QStringLiteral("delivered")});
    // No request object means nothing to wait for. With this message as the receiver, Qt drops the
    // connection if the message is destroyed before the answer.
    if (sent)
        connect(sent, &networkRequest::finished, this, &webchatMessage::onDeliveredConfirmed);
}

void webchatMessage::onDeliveredConfirmed()
{
    // The session is resolved when the answer arrives, not when the request was sent. If it is
    // gone by then, or its list has no message with this id, nothing is marked.
    const QSharedPointer<webchatSession> owner = session();
    if (const QSharedPointer<webchatMessage> listed = listedIn(owner.data()))
        owner->markVisitorMessagesDeliveredUpTo(listed);
}

} // namespace zuv

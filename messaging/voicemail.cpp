/*
 * Fills a voicemail from the mailbox's JSON or from a ticket's JSON, whose attachment carries the
 * same voicemail fields and goes through the same parser. Name, number, contact and section
 * heading are derived while parsing. Apart from downloads, requests leave through send(), and
 * changes of a ticket's state or owner also share one routine that treats a refusal and an unsent
 * request alike. The ticket's state and note are shown before the platform answers and put back
 * when it refuses; the owner and the read mark change only once it has agreed.
 */
#include "messaging/voicemail.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryrequest.h"
#include "messaging/chatnotice.h"
#include "messaging/downloadfile.h"

#include <QJsonDocument>

#include <algorithm>
#include <functional>
#include <tuple>

namespace zuv {

namespace {

const QString sectionFormat = QStringLiteral("ddd MMMM d yyyy");
// These are bits of one mask, tested separately: 6 grants both, 4 grants updating without reading.
constexpr int readPermission = 2;
constexpr int updatePermission = 4;

// A name the platform writes for an unknown caller.
bool isRealName(const QString& name)
{
    return !name.isEmpty() && name.compare(QLatin1String("Missing"), Qt::CaseInsensitive) != 0;
}

// The text between the first open and the next close after it; empty when
// either is missing.
QString between(const QString& text, QChar open, QChar close)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    // Starting one past open lets both marks be the same character, as the quotes around a name
    // are; otherwise the opening quote would be found as its own end.
    const qsizetype end = text.indexOf(close, start + 1);
    return end < 0 ? QString() : text.mid(start + 1, end - start - 1);
}

} // namespace

voicemail::voicemail(messagingContext& context, const QString& mailboxId)
    : m_context(context), m_mailboxId(mailboxId)
{
}

voicemail::~voicemail() = default;

template <typename T>
void voicemail::assign(T& field, const T& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

QString voicemail::remoteName() const
{
    // A linked contact decides even when its full name is empty; the parsed name is no fallback
    // for it. containsRemoteName() keeps the same order, so notificationText() then shows the
    // number.
    if (m_contact)
        return m_contact->fullName();
    return isRealName(m_name) ? m_name : QString();
}

void voicemail::setDownloading(bool value) { assign(m_downloading, value); }

bool voicemail::unread() const
{
    // Being unread is not stored separately: it follows from the folder, which markAsRead()
    // changes once the platform has agreed.
    return m_folder.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) == 0;
}

bool voicemail::canReadCmsDepartment() const { return m_departmentPermissions & readPermission; }
bool voicemail::canUpdateCmsDepartment() const { return m_departmentPermissions & updatePermission; }

bool voicemail::containsRemoteName() const
{
    if (m_contact)
        return !m_contact->fullName().isEmpty();
    return isRealName(m_name);
}

QString voicemail::notificationText() const
{
    return containsRemoteName() ? remoteName() : m_number;
}

// From "Ann <2>" <201> come the name Ann <2> and the number 201; a search of the whole text would
// have found 2. From "201" <201> the name is dropped, as it only repeats the number. A part that
// is missing comes back empty.
std::pair<QString, QString> voicemail::splitCallerId(const QString& callerId)
{
    QString name = between(callerId, u'"', u'"');
    // A quoted name may hold brackets: the number is looked for outside it.
    QString rest = callerId;
    // A quote without its partner leaves the text whole, and the number is still looked for in all
    // of it.
    if (const qsizetype open = callerId.indexOf(u'"'); open >= 0 && callerId.indexOf(u'"', open + 1) > open)
        rest.remove(open, callerId.indexOf(u'"', open + 1) - open + 1);
    const QString number = between(rest, u'<', u'>');
    if (!name.isEmpty() && name.compare(number, Qt::CaseInsensitive) == 0)
        name.clear();
    return {name, number};
}

// Compared with case, unlike the folder name. A text that is not one of the three becomes Unknown.
Ticket::Enum voicemail::ticketStateFromString(const QString& text)
{
    if (text == QLatin1String("added"))
        return Ticket::Added;
    if (text == QLatin1String("inprogress"))
        return Ticket::InProgress;
    if (text == QLatin1String("closed"))
        return Ticket::Closed;
    return Ticket::Unknown;
}

QString voicemail::ticketStateToString(Ticket::Enum state)
{
    switch (state) {
    case Ticket::Added:
        return QStringLiteral("added");
    case Ticket::InProgress:
        return QStringLiteral("inprogress");
    case Ticket::Closed:
        return QStringLiteral("closed");
    // Named instead of covered by a default, so a compiler that checks enum switches can report a
    // state added later.
    case Ticket::Unknown:
        break;
    }
    return {};
}

QSharedPointer<contact> voicemail::contactById(const QString& listId) const
{
    const contactsModel* directory = m_context.directory();
    // Null without a directory, or when the item found is not a contact. The id is the list's,
    // with its suffix: user 17 is looked up as 17_user, contact 17 as 17_contact.
    return directory ? directory->contactById(listId).objectCast<contact>() : nullptr;
}

bool voicemail::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // For a ticket the object is its attachment's data: an id in it becomes the item's id, while
    // the ticket's own id is kept apart in m_ticketId.
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readText("callerid", m_callerId);
    record.readDateTime("datetime", m_added);
    record.readInt("duration", m_duration);
    record.readText("folder", m_folder);
    record.readText("remote_pbx_user_id", m_remoteUserId);
    record.readText("remote_pbx_contact_id", m_remoteContactId);
    record.readText("transcript_text", m_transcriptText);

    std::tie(m_name, m_number) = splitCallerId(m_callerId);
    // The user id goes first, and the contact id is tried only when that is empty, not when its
    // lookup finds nobody. With neither id the contact held so far stays.
    if (!m_remoteUserId.isEmpty())
        m_contact = contactById(m_remoteUserId + QStringLiteral("_user"));
    else if (!m_remoteContactId.isEmpty())
        m_contact = contactById(m_remoteContactId + QStringLiteral("_contact"));
    // A heading that is already set stays. parseTicket() makes it from added_utc before the
    // attachment comes through here, possibly with a datetime of its own.
    if (m_added.isValid() && m_sectionName.isEmpty())
        m_sectionName = utility::formatDate(m_added, sectionFormat);
    m_isValid = true;
    Q_EMIT dataChanged();
    return true;
}

bool voicemail::parseTicket(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    record.readText("id", m_ticketId);
    if (const std::optional<QString> state = record.text("cms_ticket_state"))
        m_ticketState = ticketStateFromString(*state);
    record.readText("cms_department_name", m_cmsDepartmentName);
    // No value leaves the owner as it was, an empty one means unassigned, and a filled one is
    // looked up in the directory.
    if (const std::optional<QString> ownerId = record.text("owner_user_id"))
        m_ticketOwner = ownerId->isEmpty() ? nullptr : contactById(*ownerId + QStringLiteral("_user"));
    if (record.readDateTime("added_utc", m_added) && m_added.isValid())
        m_sectionName = utility::formatDate(m_added, sectionFormat);
    // Has to follow the ticket's date above: parsing the attachment would otherwise set the
    // heading first, from its own datetime.
    if (record.has("attachment"))
        parseAttachments(record.value("attachment").toObject());
    if (record.has("message"))
        parseLatestMessage(record.value("message").toObject());
    if (const std::optional<QString> departmentId = record.text("cms_department_id"))
        m_departmentPermissions = m_context.departmentPermission(*departmentId);
    return true;
}

void voicemail::parseAttachments(const QJsonObject& attachments)
{
    for (const QJsonValue& value : attachments) {
        const QJsonObject entry = value.toObject();
        const QJsonValue data = entry.value(QLatin1String("json_data"));
        // Entries of another type, or without any data, are passed over. When several match, they
        // are parsed in turn and a later one writes over an earlier one.
        if (entry.value(QLatin1String("type")).toString() != sharedType || !data.isObject() ||
            data.toObject().isEmpty())
            continue;
        if (entry.contains(QLatin1String("id")))
            m_attachmentId = utility::parseString(entry.value(QLatin1String("id")));
        parseFromJSON(data.toObject());
    }
}

void voicemail::parseLatestMessage(const QJsonObject& messages)
{
    // Keys are compared as numbers, since of 9 and 10 the text order would put 9 last. Without a
    // positive number the lookup below is for 0; if that is absent too, the entry is empty and the
    // author test ends the method.
    int latest = 0;
    for (const QString& key : messages.keys()) {
        bool isNumber = false;
        const int number = key.toInt(&isNumber, 10);
        if (isNumber && number > latest)
            latest = number;
    }
    const QJsonObject entry = messages.value(QString::number(latest)).toObject();
    // A system entry has no author: the user's note before it stays.
    const QJsonValue author = entry.value(QLatin1String("pbx_user_id"));
    if (author.isUndefined() || author.isNull() || !entry.contains(QLatin1String("text")))
        return;
    m_ticketMessageText = utility::parseString(entry.value(QLatin1String("text")));
}

bool voicemail::update(QSharedPointer<listItem> other)
{
    if (!other) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("update: item pointer is null"),
                                    QString());
        return false;
    }
    const voicemail* source = updateSource<voicemail>(other);
    if (!source)
        return false;
    // Takes the ticket's id, state, owner, attachment and department name. The caller, the folder
    // and the note are not taken over.
    m_ticketState = source->m_ticketState;
    m_ticketId = source->m_ticketId;
    m_ticketOwner = source->m_ticketOwner;
    m_attachmentId = source->m_attachmentId;
    m_cmsDepartmentName = source->m_cmsDepartmentName;
    Q_EMIT dataChanged();
    return true;
}

networkRequest* voicemail::send(const QString& operation, QNetworkAccessManager::Operation verb,
                                const QStringList& segments, const QByteArray& body)
{
    return directoryRequest::send(this, m_context.rest(), operation, verb, segments, body);
}

QStringList voicemail::ticketPath(const QStringList& more) const
{
    // The path of the ticket itself, with more added behind it: a ticket 12 and the segment
    // message give user, cms, ticket, 12, message.
    return QStringList{QStringLiteral("user"), QStringLiteral("cms"), QStringLiteral("ticket"), m_ticketId} + more;
}

// Returns null when nothing was sent, and in that case the refusal has already been handled, undo
// included, before the return. Callers connect their own success handler to the result.
networkRequest* voicemail::sendTicketChange(const QString& operation, const QByteArray& body, const QString& warning,
                                            const QString& failureText, const std::function<void()>& undo)
{
    // Captures its texts and undo by value, because it usually runs long after this method has
    // returned.
    const auto refused = [this, warning, failureText, undo] {
        logger::instance()->warning(logger::classModule(this), warning, m_ticketId);
        // Callers with nothing to take back pass no undo, and calling an empty std::function would
        // throw.
        if (undo)
            undo();
        chatNotice::showFailure(m_context, failureText);
    };
    networkRequest* sent = send(operation, QNetworkAccessManager::CustomOperation, ticketPath(), body);
    // With this as the context object, Qt drops the connection when the voicemail is destroyed, so
    // refused cannot run on a dead item.
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this, refused);
    else
        refused();
    return sent;
}

void voicemail::download(bool autoplay, const QUrl& fileName)
{
    downloadFile::source what;
    // A ticket's recording is fetched by its attachment id, a plain voicemail by its mailbox and
    // its own id. The rest of the request is the same for both.
    if (isTicket()) {
        what.segments = {QStringLiteral("user"), QStringLiteral("cms"), QStringLiteral("ticket"),
                         QStringLiteral("attachment"), m_attachmentId, QStringLiteral("download")};
        what.prefix = QStringLiteral("ticketAttachment_");
        what.id = m_attachmentId;
    } else {
        what.segments = {QStringLiteral("mailbox"), m_mailboxId, QStringLiteral("voicemail"), id(),
                         QStringLiteral("wav")};
        what.prefix = QStringLiteral("voicemail_");
        what.id = id();
    }
    what.suffix = QStringLiteral(".wav");
    what.logName = QStringLiteral("voicemail/attachment");
    what.failureText = tr("Voicemail not downloaded");
    what.maxBytes = downloadFile::voicemailMaxBytes;
    downloadFile::start(
        m_context, this, what, autoplay, fileName, [this] { setDownloading(false); },
        [this](bool play, const QString& path) { Q_EMIT downloadFinished(play, path); });
}

void voicemail::download(bool autoplay)
{
    download(autoplay, QUrl());
}

void voicemail::markAsRead()
{
    networkRequest* sent = send(QStringLiteral("markAsRead"), QNetworkAccessManager::PostOperation,
                                {QStringLiteral("unread"), QStringLiteral("voicemail"), id()});
    if (!sent)
        return;
    connect(sent, &networkRequest::finished, this, [this] {
        // Only a message that was unheard counts: a second mark, or one of a
        // message read meanwhile, leaves the counter.
        if (!unread())
            return;
        m_folder = QStringLiteral("Old");
        // Kept from going below 0: the counter belongs to the context and may have been set anew
        // while the request was on its way.
        m_context.setUnreadVoicemailsCount(std::max(0, m_context.unreadVoicemailsCount() - 1));
        Q_EMIT dataChanged();
    });
}

void voicemail::requestDetails()
{
    // A ticket gets its voicemail fields from the attachment in requestTicketDetails() instead.
    if (isTicket())
        return;
    networkRequest* sent =
        send(QStringLiteral("requestDetails"), QNetworkAccessManager::GetOperation,
             {QStringLiteral("mailbox"), m_mailboxId, QStringLiteral("voicemail"), id()});
    if (sent)
        connect(sent, &networkRequest::finished, this,
                [this, sent] { parseFromJSON(QJsonDocument::fromJson(sent->readAll()).object()); });
}

void voicemail::requestTicketDetails()
{
    networkRequest* sent = send(QStringLiteral("requestTicketDetails"), QNetworkAccessManager::GetOperation,
                                ticketPath());
    if (!sent)
        return;
    connect(sent, &networkRequest::finished, this, [this, sent] {
        parseTicket(QJsonDocument::fromJson(sent->readAll()).object());
        // parseTicket() emits nothing of its own; without this signal a reply that has no
        // attachment would change the fields unseen.
        Q_EMIT dataChanged();
    });
    connect(sent, &networkRequest::errorOccurred, this, [this] {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("requestTicketDetails failed"),
                                    QString());
    });
}

void voicemail::assignTicket(bool yes)
{
    const contact* own = m_context.ownUser();
    // Only assigning needs the own user. Unassigning sends an empty owner_user_id, which
    // parseTicket() likewise reads as no owner.
    if (yes && !own) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("assignTicket: own user unavailable, ticket owner not set"),
                                    m_ticketId);
        return;
    }
    const QByteArray body = QByteArray("owner_user_id=") + (yes ? own->baseId().toUtf8() : QByteArray());
    networkRequest* sent = sendTicketChange(QStringLiteral("assignTicket"), body,
                                            QStringLiteral("Error occurred while assigning ticket"), yes ? tr("Voicemail not assigned") : tr("Voicemail not unassigned"));
    if (!sent)
        return;
    connect(sent, &networkRequest::finished, this, [this, yes] {
        // Asked for again instead of captured, because the own user may have changed or gone while
        // the request was under way.
        const contact* owner = m_context.ownUser();
        // The directory is searched by id(), whereas the request above carried baseId().
        m_ticketOwner = yes && owner ? contactById(owner->id()) : nullptr;
        Q_EMIT dataChanged();
    });
}

void voicemail::addTicketMessage(const QString& message)
{
    if (message == m_ticketMessageText)
        return;
    const contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("addTicketMessage: own user unavailable, message not sent"),
                                    m_ticketId);
        return;
    }
    const QString previous = m_ticketMessageText;
    m_ticketMessageText = message;
    // The note is escaped because a raw & in it would begin another field of the body.
    const QByteArray body = QByteArray("text=") + utility::escape(message) + QByteArray("&pbx_user_id=") +
                            own->baseId().toUtf8();
    networkRequest* sent =
        send(QStringLiteral("addTicketMessage"), QNetworkAccessManager::PostOperation,
             ticketPath({QStringLiteral("message")}), body);
    // A refused note gives the shown text back; a newer one stays.
    const auto refused = [this, message, previous] {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("Error occurred while adding ticket message"), QString());
        // With A shown, B sent and then C sent, a refusal of B finds C here and restores nothing.
        if (m_ticketMessageText == message) {
            m_ticketMessageText = previous;
            Q_EMIT dataChanged();
        }
        chatNotice::showFailure(m_context, tr("Note not saved"));
    };
    // Comes before refused() can run directly below, so that views get the new text first and the
    // restored one last.
    Q_EMIT dataChanged();
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this, refused);
    else
        refused();
}

void voicemail::quickCloseRequest()
{
    const contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("quickCloseRequest: own user unavailable, ticket not closed"),
                                    m_ticketId);
        return;
    }
    // One request closes the ticket and makes the own user its owner. The fields here are not
    // touched; they follow when ticket data next arrives through parseTicket() or update().
    sendTicketChange(QStringLiteral("quickCloseRequest"),
                     QByteArray("cms_ticket_state=closed&owner_user_id=") + own->baseId().toUtf8(),
                     QStringLiteral("quickCloseRequest: ticket not closed"), tr("Voicemail not closed"));
}

void voicemail::setTicketState(Ticket::Enum value)
{
    if (value == m_ticketState)
        return;
    const Ticket::Enum previous = m_ticketState;
    // Must be stored before the send: undo may run inside sendTicketChange(), and it restores the
    // previous state only if it finds value here.
    m_ticketState = value;
    Q_EMIT dataChanged();
    // A refused change shows the state the ticket still has, unless another
    // change came meanwhile.
    sendTicketChange(QStringLiteral("setTicketState"),
                     QByteArray("cms_ticket_state=") + ticketStateToString(value).toUtf8(),
                     QStringLiteral("setTicketState: state not changed"), tr("Voicemail state not changed"), [this, value, previous] {
                         if (m_ticketState != value)
                             return;
                         m_ticketState = previous;
                         Q_EMIT dataChanged();
                     });
}

} // namespace zuv

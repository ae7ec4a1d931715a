/*
 * Fills a call history row from a JSON record and derives from it the directory entry, remote
 * name, remote number and day heading. Direction decides which side's number and user id each of
 * these uses. Views learn of changes through dataChanged(). The route is fetched separately, on
 * request, and goes into the row's own list.
 */
#include "calls/callhistory.h"

#include "base/logger.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "calls/calltravel.h"
#include "calls/jsonrecord.h"
#include "settings/autom.h"
#include "settings/user.h"

#include <QSignalBlocker>

#include <memory>

namespace zuv {

namespace {

// Directions are compared exactly, case included.
const QString outgoing = QStringLiteral("OUT");
const QString incoming = QStringLiteral("IN");

} // namespace

// A null context is replaced by the shared empty one, so the other methods use m_context without a
// null check.
callHistory::callHistory(const zuv::callsContext* context, bool contactIsRemote)
    : m_context(context ? context : &callsContext::none())
    , m_contactIsRemote(contactIsRemote)
{
    setObjectName(QStringLiteral("callHistory"));
}

bool callHistory::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // Missing keys do not end the parse: what is there is still read and the result is true.
    record.require({"id", "call_guid", "calldate", "direction"});
    {
        // Signals are blocked only while the id is set. The block ends with this scope, so the
        // dataChanged() at the end gets out, once all values are in place.
        QString id;
        const QSignalBlocker quiet(this);
        if (record.readText("id", id))
            setId(id);
    }
    record.readInt("billsec", m_billsec);
    record.readText("call_guid", m_callGuid);
    record.readDateTime("calldate", m_callDate);
    record.readText("direction", m_direction);
    record.readText("disposition", m_disposition);
    record.readText("dst", m_dstNumber);
    record.readText("src", m_srcNumber);
    record.readText("org_src", m_orgSrcNumber);
    record.readText("transcript_id", m_transcriptionId);
    record.readText("transcript_status", m_transcriptionStatus);
    record.readText("dst_pbx_user_id", m_dstUserId);
    record.readText("src_pbx_user_id", m_srcUserId);
    // Used for this look-up only and not kept: a later record without the key is matched by user
    // id instead.
    QString remoteContactId;
    record.readText("remote_pbx_contact_id", remoteContactId);

    // Needs the direction and both user ids, so it comes after they are read.
    findContact(remoteContactId);
    // Any direction other than "OUT" takes the caller's number as the remote one.
    m_remoteNumber = isOutgoing() ? m_dstNumber : m_srcNumber;
    if (m_callDate.isValid())
        m_sectionName = utility::formatDate(m_callDate, QStringLiteral("ddd MMMM d yyyy"));
    Q_EMIT dataChanged();
    return true;
}

// The expanded state and the contact rule also stay this row's own. A field added to the class has
// to be copied here too, or refreshed rows keep its old value.
bool callHistory::update(QSharedPointer<zuv::listItem> other)
{
    const callHistory* source = updateSource<callHistory>(other);
    if (!source)
        return false;
    m_billsec = source->m_billsec;
    m_callGuid = source->m_callGuid;
    m_callDate = source->m_callDate;
    m_direction = source->m_direction;
    m_disposition = source->m_disposition;
    m_srcNumber = source->m_srcNumber;
    m_orgSrcNumber = source->m_orgSrcNumber;
    m_dstNumber = source->m_dstNumber;
    m_sectionName = source->m_sectionName;
    m_remoteName = source->m_remoteName;
    m_remoteNumber = source->m_remoteNumber;
    m_transcriptionId = source->m_transcriptionId;
    m_transcriptionStatus = source->m_transcriptionStatus;
    m_dstUserId = source->m_dstUserId;
    m_srcUserId = source->m_srcUserId;
    m_contact = source->m_contact;
    Q_EMIT dataChanged();
    return true;
}

void callHistory::setExpanded(bool value)
{
    if (m_expanded == value)
        return;
    m_expanded = value;
    Q_EMIT dataChanged();
}

QString callHistory::contactNameAndNumber() const
{
    if (!m_contact)
        return m_remoteNumber;
    return fullName(m_contact) + QStringLiteral(" - ") + m_remoteNumber;
}

// Both directions are tested by name, so a row with neither is not internal, whatever user ids it
// holds.
bool callHistory::isRemoteUser() const
{
    return (m_direction == outgoing && !m_dstUserId.isEmpty()) || (m_direction == incoming && !m_srcUserId.isEmpty());
}

// Rows of another type are skipped. An empty id matches the first row that has no transcript.
QSharedPointer<callHistory> callHistory::findByTranscriptionId(const zuv::list& rows, const QString& id)
{
    for (int row = 0; row < rows.count(); ++row) {
        QSharedPointer<callHistory> found = rows.getAt(row).objectCast<callHistory>();
        if (found && found->m_transcriptionId == id)
            return found;
    }
    return nullptr;
}

QString callHistory::displayName(bool own) const
{
    // For a call from 201 to 305 marked "IN", own picks 201 and otherwise 305; for the same
    // numbers marked "OUT" it is the reverse.
    const QString number = (own == isOutgoing()) ? m_dstNumber : m_srcNumber;
    if (!m_contact)
        return number;
    return own ? fullName(m_contact) + QStringLiteral(" - ") + number : fullName(m_contact);
}

void callHistory::triggerAutomation(const QString& automationId)
{
    zuvPref::user* record = m_context->localPreferences();
    if (!record) {
        logger::instance()->debug(logger::classModule(this),
                                  QStringLiteral("triggerAutomation: no local user, automation not triggered"),
                                  automationId);
        return;
    }
    const auto automation = record->automations()->getById(automationId).objectCast<zuvPref::autom>();
    if (!automation)
        return;
    // Only values the row has are passed on; without a directory entry there is no $(REMOTE_NAME)
    // pair.
    zuvPref::autom::placeholderList placeholders;
    if (!m_remoteNumber.isEmpty())
        placeholders.append({QStringLiteral("$(REMOTE_NUMBER)"), m_remoteNumber});
    if (!m_remoteName.isEmpty())
        placeholders.append({QStringLiteral("$(REMOTE_NAME)"), m_remoteName});
    automation->run(placeholders);
}

void callHistory::requestCallTravel()
{
    const permissions* access = m_context->access();
    restAPIManager* rest = m_context->rest();
    if (m_direction != incoming || !access || !access->callTravelPermitted() || !rest)
        return;
    // The GUID goes in as one encoded segment; an empty one makes no address.
    const QUrl url =
        apiUrl::build(rest->apiBase(), {QStringLiteral("user"), QStringLiteral("calltravel"), m_callGuid});
    if (!url.isValid())
        return;
    auto request =
        std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url), QByteArray());
    // Ownership moves to the REST layer in send(), so the plain pointer is taken first for the
    // connection and the reply. With the row as context, a reply that comes after the row is gone
    // is dropped.
    networkRequest* sent = request.get();
    connect(sent, &networkRequest::finished, this, [this, sent] {
        zuv::callTravel::fillList(m_callTravel, sent->readAll(), m_direction, zuv::callTravel::mode::finished,
                                  m_context);
    });
    rest->send(std::move(request));
}

// The transcript status keeps its value.
void callHistory::clearTranscriptionId()
{
    m_transcriptionId.clear();
    Q_EMIT dataChanged();
}

bool callHistory::isOutgoing() const
{
    return m_direction == outgoing;
}

QString callHistory::contactKey(const QString& remoteContactId) const
{
    // A contact id wins over user ids, but only where the other party is wanted.
    if (m_contactIsRemote && !remoteContactId.isEmpty())
        return remoteContactId + QStringLiteral("_contact");
    // The other side's user, or with the rule reversed this side's.
    const bool calledSide = isOutgoing() == m_contactIsRemote;
    // With caller 7 and called user 12 on an incoming call, the remote rule gives "7_user" and the
    // reversed rule "12_user"; an outgoing call swaps them. An empty user id leaves just "_user".
    return (calledSide ? m_dstUserId : m_srcUserId) + QStringLiteral("_user");
}

void callHistory::findContact(const QString& remoteContactId)
{
    // Each look-up replaces both entry and name, so a row whose entry is not found loses its
    // earlier name as well.
    m_contact = m_context->contactById(contactKey(remoteContactId));
    m_remoteName = fullName(m_contact);
}

QString callHistory::fullName(const QSharedPointer<directoryEntry>& entry)
{
    return entry ? entry->fullName() : QString();
}

} // namespace zuv

#include "calls/callfetcher.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "calls/call.h"
#include "calls/callhistory.h"
#include "calls/calltravel.h"
#include "calls/jsonrecord.h"
#include "calls/transcriptionmessage.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

namespace zuv {

callFetcher::callFetcher(zuv::call& owner, const zuv::callsContext& context)
    : m_call(owner)
    , m_context(context)
{
}

void callFetcher::fetch(const QStringList& segments, std::function<void(const QByteArray&)> onReply)
{
    restAPIManager* rest = m_context.rest();
    if (!rest)
        return;
    // Ids and numbers are whole segments: a remote number cannot reach
    // another resource.
    const QUrl url = apiUrl::build(segments);
    if (!url.isValid())
        return;
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url),
                                                    QByteArray());
    networkRequest* sent = request.get();
    // The call is the context: a reply after the call is gone is dropped.
    QObject::connect(sent, &networkRequest::finished, &m_call,
                     [sent, onReply = std::move(onReply)] { onReply(sent->readAll()); });
    rest->send(std::move(request));
}

void callFetcher::requestHistory()
{
    const zuv::callContact* party = m_call.firstCallContact();
    if (!party || m_call.historyCount() > 0 || !m_call.isAncestor())
        return;
    fetch({QStringLiteral("user"), QStringLiteral("call"), party->number()},
          [this](const QByteArray& body) { fillHistory(body); });
}

void callFetcher::requestCallTravel()
{
    const zuvPref::user* user = m_context.sharedPreferences();
    if (!user || !user->showCallTravel() || !(m_call.hasRingingIncomingChannel() || user->fullscreenMode())
        || !m_call.isAncestor() || !m_context.access() || !m_context.access()->callTravelPermitted())
        return;
    fetch({QStringLiteral("user"), QStringLiteral("calltravel"), m_call.callGuid()},
          [this](const QByteArray& body) { fillCallTravel(body); });
}

void callFetcher::requestTranscription()
{
    const QString transcriptId = m_call.transcriptionId();
    if (transcriptId.isEmpty())
        return;
    fetch({QStringLiteral("transcript"), transcriptId},
          [this, transcriptId](const QByteArray& body) { fillTranscription(transcriptId, body); });
}

void callFetcher::fillHistory(const QByteArray& body)
{
    const jsonRecord reply(QJsonDocument::fromJson(body).object(), &m_call);
    if (!reply.has("info"))
        reply.reportUnreadable("info");
    QList<QSharedPointer<listItem>> rows;
    for (const QJsonValue& value : reply.array("info")) {
        if (!value.isObject()) {
            reply.reportUnreadable("info");
            continue;
        }
        // The contact of an earlier call is the colleague who took part in it.
        auto row = QSharedPointer<callHistory>::create(&m_context, false);
        row->parseFromJSON(value.toObject());
        rows.append(row);
    }
    // No rows for a call whose list nobody made: it stays unmade.
    if (rows.isEmpty() && m_call.historyCount() == 0)
        return;
    zuv::list* history = m_call.history();
    history->clear();
    history->insert(0, rows);
}

void callFetcher::fillCallTravel(const QByteArray& body)
{
    zuv::list* steps = m_call.callTravel();
    callTravel::fillList(*steps, body, m_call.direction(), callTravel::mode::live, &m_context);
    if (steps->count() > 1)
        m_call.findUserDetailsInCallTravel();
    m_context.callTravelChanged();
}

// Stored segments replace the list, so a transcript fetched again (or after
// live segments) holds each segment once. A reply for an id the call no
// longer has is dropped.
void callFetcher::fillTranscription(const QString& transcriptId, const QByteArray& body)
{
    if (transcriptId != m_call.transcriptionId())
        return;
    const jsonRecord reply(QJsonDocument::fromJson(body).object(), &m_call);
    if (!reply.has("text")) {
        reply.reportUnreadable("text");
        return;
    }
    QList<QSharedPointer<listItem>> segments;
    for (const QJsonValue& value : reply.array("text")) {
        if (!value.isObject()) {
            reply.reportUnreadable("text");
            continue;
        }
        auto segment = QSharedPointer<transcriptionMessage>::create();
        segment->setTranscriptId(transcriptId);
        segment->parseSegment(value.toObject());
        segments.append(segment);
    }
    zuv::list* messages = m_call.transcriptionMessages();
    messages->clear();
    messages->insert(0, segments);
}

} // namespace zuv

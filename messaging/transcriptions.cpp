/*
 * Works on the context's transcript list from three sides: a request fetches a transcript and
 * selects it, a pushed summary is attached to one already loaded, and a removal takes one out of
 * the call history, the selection and the list. Fetches are numbered, and a reply or failure
 * compares its number with the latest before it touches the selection or the failure flag. The
 * lookup by id is shared, and its null result makes a summary or a removal do nothing.
 */
#include "messaging/transcriptions.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "calls/transcription.h"
#include "calls/transcriptionmessage.h"
#include "calls/transcriptionsummary.h"
#include "contacts/directoryrequest.h"
#include "messaging/chatnotice.h"
#include "messaging/messagingcontext.h"

#include <QJsonDocument>
#include <QNetworkReply>

namespace zuv {

namespace {

const QString moduleName = QStringLiteral("transcriptions");

// Null when the context has no list, the id is empty or the item found is not a transcription, so
// callers need only this one test.
QSharedPointer<transcription> listed(messagingContext& context, const QString& id)
{
    const list* loaded = context.transcriptions();
    return loaded && !id.isEmpty() ? loaded->getById(id).objectCast<transcription>() : nullptr;
}

} // namespace

transcriptions::transcriptions(messagingContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    if (events)
        connect(events, &websocket::transcriptionSummary, this, &transcriptions::onTranscriptionSummary);
}

void transcriptions::requestTranscription(const QString& transcriptionId)
{
    if (transcriptionId.isEmpty())
        return;
    // Each callback carries its own number. With requests 1 and 2 on their way, the reply to 1
    // finds m_lastRequest at 2 and leaves the selection to 2.
    const quint64 request = ++m_lastRequest;
    m_context.setSelectedTranscription(nullptr);
    setFetchFailed(false);
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("requestTranscription"), QNetworkAccessManager::GetOperation,
        {QStringLiteral("transcript"), transcriptionId}, {},
        [this, transcriptionId, request](networkRequest& reply) { onFetched(transcriptionId, request, reply); });
    // Without a request neither callback will ever run, so the failure has to be set here.
    if (!sent) {
        setFetchFailed(true);
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, [this, transcriptionId, request](QNetworkReply::NetworkError code) {
        onFetchFailed(transcriptionId, request, int(code));
    });
}

void transcriptions::onFetched(const QString& transcriptionId, quint64 request, networkRequest& reply)
{
    const QJsonDocument body = QJsonDocument::fromJson(reply.readAll());
    list* loaded = m_context.transcriptions();
    // A body that is not a JSON object, an empty or broken one included, counts as a failed fetch
    // even though the request itself finished. So does a context that has no list to put the
    // transcript in.
    if (!body.isObject() || !loaded) {
        logger::instance()->warning(moduleName, QStringLiteral("failed to fetch transcript"),
                                    QStringLiteral("id: %1 reply is not a transcript").arg(transcriptionId));
        if (request == m_lastRequest)
            setFetchFailed(true);
        return;
    }
    auto fetched = QSharedPointer<transcription>::create();
    fetched->parseFromJSON(body.object());
    // The transcript stays under the id it was asked for, so that a second
    // fetch or a summary finds it again whatever the reply calls it.
    fetched->setId(transcriptionId);
    QSharedPointer<transcription> target = listed(m_context, transcriptionId);
    // A transcript already listed is updated in place, so the list keeps the same object and
    // pointers to it stay good.
    if (target) {
        target->update(fetched);
    } else {
        target = fetched;
        loaded->append(target);
    }
    // A reply to an earlier request still refreshes its transcript, but the
    // one asked for last is what the user waits to see.
    if (request == m_lastRequest)
        m_context.setSelectedTranscription(target);
}

void transcriptions::onFetchFailed(const QString& transcriptionId, quint64 request, int code)
{
    logger::instance()->warning(moduleName, QStringLiteral("failed to fetch transcript"),
                                QStringLiteral("id: %1 code: %2").arg(transcriptionId).arg(code));
    // The failure of an overtaken request is logged and goes no further: the later one decides
    // what is shown.
    if (request != m_lastRequest)
        return;
    m_context.setSelectedTranscription(nullptr);
    setFetchFailed(true);
}

void transcriptions::setFetchFailed(bool value)
{
    if (m_fetchFailed == value)
        return;
    m_fetchFailed = value;
    Q_EMIT fetchFailedChanged();
}

void transcriptions::onTranscriptionSummary(const QJsonObject& payload)
{
    auto summary = QSharedPointer<transcriptionSummary>::create();
    summary->parseFromJSON(payload);
    // A summary for a transcript that is not loaded is dropped; an event never adds a row.
    if (const QSharedPointer<transcription> target = listed(m_context, summary->id()))
        target->setSummary(summary);
}

void transcriptions::forget(const QString& transcriptId)
{
    // This shared pointer keeps the transcript alive until the method returns, also after the list
    // has let go of it.
    const QSharedPointer<transcription> target = listed(m_context, transcriptId);
    if (!target)
        return;
    // Cleared before the removal, so that the selection does not point at a transcript the list no
    // longer has.
    if (m_context.selectedTranscription() == target.data())
        m_context.setSelectedTranscription(nullptr);
    m_context.transcriptions()->remove(transcriptId);
}

QVariantList transcriptions::bubblesOnRight(list* segments) const
{
    QStringList speakers;
    if (segments) {
        for (const QSharedPointer<listItem>& item : segments->items()) {
            const auto* segment = qobject_cast<const transcriptionMessage*>(item.data());
            // An item of another type still adds an empty speaker. Skipping it would shift the
            // entries after it, and a side would no longer belong to the segment at the same
            // position.
            speakers.append(segment ? segment->speakerId() : QString());
        }
    }
    QVariantList sides;
    for (const bool right : transcriptionMessage::bubblesOnRight(speakers))
        sides.append(right);
    return sides;
}

void transcriptions::qmlRemoveTranscription(const QString& transcriptId)
{
    const QSharedPointer<transcription> target = listed(m_context, transcriptId);
    if (!target || target->hasQueueId())
        return;
    // The row goes only once the platform has removed it: a refused removal
    // must not hide a transcript that is still there.
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("qmlRemoveTranscription"), QNetworkAccessManager::DeleteOperation,
        {QStringLiteral("transcript"), transcriptId}, {}, [this, transcriptId](networkRequest&) {
            // The id was copied into the lambda, since the caller's string may be gone when the
            // reply comes. It is all that is needed here: forget() looks the transcript up again
            // and accepts that it has left the list meanwhile.
            m_context.clearCallHistoryTranscription(transcriptId);
            forget(transcriptId);
        });
    // With no request there is no errorOccurred to wait for, so the user is told at once, in the
    // same words as for a refusal.
    if (!sent) {
        chatNotice::showFailure(m_context, tr("The transcript could not be removed."));
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, [this, transcriptId](QNetworkReply::NetworkError code) {
        logger::instance()->warning(moduleName, QStringLiteral("failed to remove transcript"),
                                    QStringLiteral("id: %1 code: %2").arg(transcriptId).arg(int(code)));
        chatNotice::showFailure(m_context, tr("The transcript could not be removed."));
    });
}

} // namespace zuv

#include "messaging/transcriptions.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "calls/transcription.h"
#include "contacts/directoryrequest.h"
#include "messaging/chatnotice.h"
#include "messaging/messagingcontext.h"

#include <QJsonDocument>

namespace zuv {

transcriptions::transcriptions(const messagingContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    if (events)
        connect(events, &websocket::transcriptionSummary, this, &transcriptions::onTranscriptionSummary);
}

void transcriptions::requestTranscription(const QString& transcriptionId)
{
    Q_UNUSED(transcriptionId)
}

void transcriptions::onFetched(const QString& transcriptionId, quint64 request, networkRequest& reply)
{
    Q_UNUSED(transcriptionId)
    Q_UNUSED(request)
    Q_UNUSED(reply)
}

void transcriptions::onFetchFailed(const QString& transcriptionId, quint64 request, int code)
{
    Q_UNUSED(transcriptionId)
    Q_UNUSED(request)
    Q_UNUSED(code)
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
    Q_UNUSED(payload)
}

bool transcriptions::forget(const QString& transcriptId)
{
    Q_UNUSED(transcriptId)
    return false;
}

void transcriptions::qmlRemoveTranscription(const QString& transcriptId)
{
    Q_UNUSED(transcriptId)
}

} // namespace zuv

#include "transcriptionsfixture.h"

#include "app/models.h"
#include "calls/transcription.h"

transcriptionsFixture::transcriptionsFixture(zuv::models& hub, QObject* parent)
    : QObject(parent)
    , m_hub(hub)
{
}

transcriptionsFixture::~transcriptionsFixture()
{
    clear();
}

QObject* transcriptionsFixture::show(const QJsonObject& record)
{
    auto shown = QSharedPointer<zuv::transcription>::create();
    shown->parseFromJSON(record);
    m_hub.transcriptions()->append(shown);
    m_hub.setSelectedTranscription(shown);
    return shown.data();
}

void transcriptionsFixture::clear()
{
    m_hub.setSelectedTranscription(nullptr);
    m_hub.transcriptions()->clear();
}

/*
 * Puts parsed transcripts into the chat fixture's messaging feature, as list row and selection,
 * and takes them out again.
 */
#include "transcriptionsfixture.h"

#include "chatsfixture.h"

#include "messaging/messagingfeature.h"
#include "calls/transcription.h"

transcriptionsFixture::transcriptionsFixture(chatsFixture& chats, QObject* parent)
    : QObject(parent)
    , m_chats(chats)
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
    m_chats.messaging().transcriptions()->append(shown);
    m_chats.messaging().setSelectedTranscription(shown);
    // The local reference ends here, so the returned pointer is good only while the feature holds
    // the transcript, at most until clear().
    return shown.data();
}

void transcriptionsFixture::clear()
{
    m_chats.messaging().setSelectedTranscription(nullptr);
    m_chats.messaging().transcriptions()->clear();
}

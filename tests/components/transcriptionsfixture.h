#pragma once

#include <QJsonObject>
#include <QObject>

class chatsFixture;

// Transcripts for the transcript views' cases, in the hub's list and
// selection as the transcriptions manager leaves them.
//
//     const shown = transcriptionsFixture.show({transcript_id: "t1", text: [...], summary: [...]})
//     popup.show()
class transcriptionsFixture : public QObject
{
    Q_OBJECT

public:
    // chats (whose feature the views show) must outlive the fixture.
    explicit transcriptionsFixture(chatsFixture& chats, QObject* parent = nullptr);
    ~transcriptionsFixture() override;

    // Lists a transcript read from a platform transcript record, selects it
    // and returns the zuv::transcription.
    Q_INVOKABLE QObject* show(const QJsonObject& record);
    // Clears the selection and empties the list.
    Q_INVOKABLE void clear();

private:
    chatsFixture& m_chats;
};

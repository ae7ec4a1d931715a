#pragma once

#include <QJsonObject>
#include <QObject>

namespace zuv {
class models;
} // namespace zuv

// Transcripts for the transcript views' cases, in the hub's list and
// selection as the transcriptions manager leaves them.
//
//     const shown = transcriptionsFixture.show({transcript_id: "t1", text: [...], summary: [...]})
//     popup.show()
class transcriptionsFixture : public QObject
{
    Q_OBJECT

public:
    // hub must outlive the fixture.
    explicit transcriptionsFixture(zuv::models& hub, QObject* parent = nullptr);
    ~transcriptionsFixture() override;

    // Lists a transcript read from a platform transcript record, selects it
    // and returns the zuv::transcription.
    Q_INVOKABLE QObject* show(const QJsonObject& record);
    // Clears the selection and empties the list.
    Q_INVOKABLE void clear();

private:
    zuv::models& m_hub;
};

#pragma once

#include "tests/fakeplatform/demorouting.h"
#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/fakeplatform.h"
#include "tests/fakeplatform/multipartbody.h"
#include "tests/fakeplatform/voicemailroutes.h"

#include <QHash>
#include <QJsonArray>
#include <QObject>

#include <optional>

// The company's call routing (demorouting.h) as the platform serves it:
// call-flow switches with their sounds and uploads, the company sound files
// with uploads and text-to-speech, and the time-based routings with their
// exceptions. Every user sees the same company. Changes are pushed to every
// connection: "CallFlowControlUpdate" with the switch, "ScheduleCreateTbr",
// "ScheduleUpdateTbr" and "ScheduleDeleteTbr" with the routing's id. Uploaded
// files are kept byte for byte and served back as the sound's audio.
class routingRoutes : public QObject
{
    Q_OBJECT

public:
    using handlerTable = voicemailRoutes::handlerTable;
    using pushFunction = directoryRoutes::pushFunction;
    using reach = voicemailRoutes::reach;

    explicit routingRoutes(QObject* parent = nullptr);

    void addHandlers(handlerTable& handlers);
    void setPush(pushFunction push) { m_push = std::move(push); }
    // Back to the generated data; uploads and generated speech forgotten.
    void reset();
    demoRouting& data();

    // A colleague changes the switches: event "create" (fields; a new id),
    // "update" (the keys given change the switch "id") or "delete" ("id");
    // pushes "CallFlowControlCreate", "...Update" or "...Delete".
    reach switchChanged(const QString& event, const QJsonObject& fields, QJsonObject* changed, QString* error);
    // A routing's opening state changes: {"id", and optionally "name",
    // "pbx_color_hex", "open_until", "next_open" (text or null),
    // "active_schedule", "next_schedule" (objects, {} for none)}. Pushes
    // "TbrScheduledQueue" for a routing with a linked queue, else "TbrScheduled".
    reach openingChanged(const QJsonObject& change, QJsonObject* payload, QString* error);
    // The uploads received, oldest first: [{"path", "id", "contentType",
    // "parts": [{"headers": [[name, value]], "body": <base64>, "size"}]}].
    QJsonArray uploads() const { return m_uploads; }
    // Everything as the admin interface lists it.
    QJsonObject state();

private:
    using answer = fakePlatform::answer;

    answer switches(const fakeRequest& request);
    answer switchSounds(const fakeRequest& request);
    answer changeSwitch(const fakeRequest& request);
    answer uploadSwitchSound(const fakeRequest& request);
    answer switchSoundAudio(const fakeRequest& request);
    answer soundFiles(const fakeRequest& request);
    answer voices(const fakeRequest& request);
    answer uploadSoundFile(const fakeRequest& request);
    answer generateSpeech(const fakeRequest& request);
    answer speechAudio(const fakeRequest& request);
    answer saveSpeech(const fakeRequest& request);
    answer soundFileAudio(const fakeRequest& request);
    answer routings(const fakeRequest& request);
    answer exceptions(const fakeRequest& request);
    answer allowedExceptions(const fakeRequest& request);
    answer createException(const fakeRequest& request);
    answer changeException(const fakeRequest& request);
    answer removeException(const fakeRequest& request);

    // An upload's parts and what they name: the sound's name (its own part,
    // else the file part's field name), description and file bytes.
    struct upload
    {
        multipartBody body;
        QString name;
        QString description;
        QByteArray bytes;
    };
    // Nothing and an error text for a body that is no upload.
    static std::optional<upload> readUpload(const fakeRequest& request, QString* error);
    // Keeps the bytes under id and the parts for the admin interface.
    void keepUpload(const fakeRequest& request, const upload& received, const QString& id);
    // The stored bytes of a sound, or the short tone.
    answer audioOf(const QString& soundId) const;
    // The row of the routing the path's segment 3 names; -1 when absent.
    qsizetype routingRow(const fakeRequest& request);
    // The routing's exception the path's segment 5 names, or an error answer.
    std::optional<answer> findException(const fakeRequest& request, QString* routingId, qsizetype* row);
    std::optional<QDateTime> formTime(const fakeRequest& request, const QByteArray& key) const;
    int push(const QString& name, const QJsonObject& payload);

    pushFunction m_push;
    std::optional<demoRouting> m_data;
    QHash<QString, QByteArray> m_audio;
    // Generated speech id -> its audio, until saved or reset.
    QHash<QString, QByteArray> m_speech;
    QJsonArray m_uploads;
};

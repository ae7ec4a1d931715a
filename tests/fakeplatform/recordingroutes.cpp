/*
 * Answers the requests for the demo user's call recordings and adds new ones. addHandlers() ties
 * the handler names to member functions, which work on the rows and the unread counter held by
 * voicemailRoutes, so no recording state lives here. recorded() is the way in for a new call: it
 * stores the row, raises the counter and pushes the event.
 */
#include "tests/fakeplatform/recordingroutes.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using answer = fakePlatform::answer;

answer done()
{
    return answer::json(200, QJsonDocument(QJsonObject()));
}

} // namespace

recordingRoutes::recordingRoutes(voicemailRoutes* voicemail, QObject* parent)
    : QObject(parent)
    , m_voicemail(voicemail)
{
}

void recordingRoutes::addHandlers(handlerTable& handlers)
{
    const QList<QPair<const char*, answer (recordingRoutes::*)(const fakeRequest&)>> table{
        {"recordings", &recordingRoutes::page},
        {"recordingsRemoveAll", &recordingRoutes::removeAll},
        {"recordingWav", &recordingRoutes::audio},
        {"recordingRemove", &recordingRoutes::remove},
        {"recordingsMarkRead", &recordingRoutes::markAllRead}};
    // The lambdas keep this, so the table must not be used after this object is gone.
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
}

voicemailRoutes::reach recordingRoutes::recorded(const QJsonObject& fields, QJsonObject* recording, QString* error)
{
    // Tested before anything is made, so a refused recording changes neither the rows nor the
    // counter.
    if (fields.contains("id") && demoVoicemail::rowOf(rows(), fields["id"].toString()) >= 0) {
        *error = "a recording with that id exists";
        return std::nullopt;
    }
    demoVoicemail& data = m_voicemail->data();
    *recording = data.makeRecording(fields, QDateTime::currentDateTimeUtc());
    // Put at the front, so the newest recording comes first in the stored order.
    rows().prepend(*recording);
    ++data.unreadRecordings;
    return m_voicemail->push("Recording", *recording);
}

answer recordingRoutes::page(const fakeRequest& request)
{
    const std::optional<voicemailRoutes::page> asked = voicemailRoutes::readPage(request, "order");
    if (!asked)
        return answer::error(400, "limit, limit_from or order malformed");
    QList<QJsonObject> found;
    for (const QJsonObject& recording : rows()) {
        if (voicemailRoutes::matches(asked->search,
                                     {recording["remote_name"].toString(), recording["remote_callerid"].toString()}))
            found.append(recording);
    }
    // count is taken before the page is cut: 30 matches with a limit of 10 still give 30.
    // unread_count does not depend on the search.
    return answer::json(200, QJsonDocument(QJsonObject{{"count", found.size()},
                                                       {"unread_count", m_voicemail->data().unreadRecordings},
                                                       {"recordings", voicemailRoutes::pageOf(found, *asked)}}));
}

answer recordingRoutes::removeAll(const fakeRequest&)
{
    rows().clear();
    // The counter is a number of its own, not derived from the rows, so it has to be cleared with
    // them.
    m_voicemail->data().unreadRecordings = 0;
    return done();
}

// "/recording/stored/<id>/wav".
answer recordingRoutes::audio(const fakeRequest& request)
{
    // In "/recording/stored/17/wav" segment 3 is "17". The id decides between 404 and the audio,
    // but does not select the audio.
    if (demoVoicemail::rowOf(rows(), request.segment(3)) < 0)
        return answer::error(404, "no such recording");
    return m_voicemail->audio().download();
}

answer recordingRoutes::remove(const fakeRequest& request)
{
    const qsizetype row = demoVoicemail::rowOf(rows(), request.segment(3));
    if (row < 0)
        return answer::error(404, "no such recording");
    rows().removeAt(row);
    return done();
}

answer recordingRoutes::markAllRead(const fakeRequest&)
{
    m_voicemail->data().unreadRecordings = 0;
    return done();
}

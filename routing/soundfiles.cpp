/*
 * Loads the sound files and voices, filters the files by the search text, and adds new files by
 * upload or from text. Text takes two steps: generateTTSSound has the speech made and downloads it
 * for listening, then saveTTSSound keeps it under the sound id that the finished signal carried.
 * The name and description of a new file travel with its request and are read back when the reply
 * brings the id. Rows live in the context, voices in this object.
 */
#include "routing/soundfiles.h"

#include "backend/networkrequest.h"
#include "backend/permissions.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "contacts/directoryrequest.h"
#include "messaging/downloadfile.h"
#include "routing/sounddownload.h"
#include "routing/soundfile.h"
#include "routing/soundupload.h"
#include "routing/ttslanguage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zuv {

namespace {

// The voice the creator offers first, when the platform has it.
const QString defaultVoiceId = QStringLiteral("25");

// Six significant digits without trailing zeros, so that a float slider
// value such as 0.35 is sent as the user chose it.
QByteArray formNumber(float value)
{
    // The float 0.35 widens to about 0.34999999 as a double; six digits round it back to 0.35, and
    // 1.0 becomes 1.
    return QByteArray::number(double(value), 'g', 6);
}

QJsonObject replyObject(networkRequest& reply)
{
    return QJsonDocument::fromJson(reply.readAll()).object();
}

} // namespace

soundFiles::soundFiles(const routingContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
    // The proxy belongs to the context, but the function captures this object, so the destructor
    // has to take it out again.
    context.visibleSoundFiles()->setFilterFunction([this](int row) { return filterAccepts(row); });
}

soundFiles::~soundFiles()
{
    // The context's rows outlive the search.
    m_context.visibleSoundFiles()->setFilterFunction({});
}

bool soundFiles::filterAccepts(int row) const
{
    if (m_searchText.isEmpty())
        return true;
    // The row counts in the unfiltered list, not in the proxy.
    const auto* file = qobject_cast<const soundFile*>(m_context.soundFiles()->itemAt(row));
    return file && file->name().contains(m_searchText, Qt::CaseInsensitive);
}

void soundFiles::setSearchText(const QString& value)
{
    if (m_searchText == value)
        return;
    m_searchText = value;
    Q_EMIT searchTextChanged();
    m_context.visibleSoundFiles()->invalidate();
}

networkRequest* soundFiles::send(const QString& operation, QNetworkAccessManager::Operation verb,
                                 const QStringList& segments, const QByteArray& body,
                                 const std::function<void(networkRequest&)>& onReply, const QVariantHash& values)
{
    // The values are not part of the body; they stay with the request for the reply handler. The
    // callers treat a null result as nothing sent.
    return directoryRequest::send(this, m_context.rest(), operation, verb, segments, body, onReply, {}, values);
}

void soundFiles::init()
{
    const permissions* acl = m_context.acl();
    // Without read permission, or without a permissions object, neither the files nor the voices
    // are requested.
    if (!acl || !permissions::canRead(acl->soundFilesPermission()))
        return;
    // The two replies fill separate lists, so they may arrive in either order.
    send(QStringLiteral("init"), QNetworkAccessManager::GetOperation, {QStringLiteral("sound")}, {},
         [this](networkRequest& reply) { onSoundFiles(reply.readAll()); });
    send(QStringLiteral("init"), QNetworkAccessManager::GetOperation,
         {QStringLiteral("sound"), QStringLiteral("tts"), QStringLiteral("language")}, {},
         [this](networkRequest& reply) { onVoices(reply.readAll()); });
}

void soundFiles::onSoundFiles(const QByteArray& body)
{
    list* rows = m_context.soundFiles();
    QList<QSharedPointer<listItem>> batch;
    // A body that is no JSON array gives an empty batch.
    const QJsonArray received = QJsonDocument::fromJson(body).array();
    for (const QJsonValue& value : received) {
        auto file = QSharedPointer<soundFile>::create(m_context);
        file->parseFromJSON(value.toObject());
        batch.append(file);
    }
    rows->update(batch);
}

void soundFiles::onVoices(const QByteArray& body)
{
    QList<QSharedPointer<listItem>> batch;
    const QJsonArray received = QJsonDocument::fromJson(body).array();
    for (const QJsonValue& value : received) {
        auto voice = QSharedPointer<ttsLanguage>::create();
        voice->parseFromJSON(value.toObject());
        // The batch size before the append is the position this voice will get: with ids 10, 25
        // and 31 the index becomes 1.
        if (voice->id() == defaultVoiceId)
            m_defaultVoiceIndex = int(batch.size());
        batch.append(voice);
    }
    m_voices.update(batch);
    // Told also when unchanged: the creator's drop-down takes it from the
    // new list.
    Q_EMIT defaultVoiceIndexChanged();
}

// Kept with the request because addNewFile takes only the id from the reply and the rest from
// here. The keys must match those it reads.
QVariantHash soundFiles::newFileValues(const QString& name, const QString& description) const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("description"), description},
            {QStringLiteral("added"), m_context.time()->now()}};
}

void soundFiles::addNewFile(const QString& id, const networkRequest& request)
{
    list* rows = m_context.soundFiles();
    auto file = QSharedPointer<soundFile>::create(m_context);
    // The fields are set before the insertion, so the views find a complete row, which goes to the
    // top of the list.
    file->setId(id);
    file->setName(request.value(QStringLiteral("name")).toString());
    file->setDescription(request.value(QStringLiteral("description")).toString());
    rows->insertItem(0, file);
}

void soundFiles::uploadRecording(const QString& name, const QString& description, const QString& fileName)
{
    // The row is added before the finished signal, so whoever handles the signal finds the new
    // file in the list.
    soundUpload::send(
        this, m_context.rest(), {QStringLiteral("sound")}, name, description, fileName,
        newFileValues(name, description),
        [this](const QString& soundId, networkRequest& reply) {
            addNewFile(soundId, reply);
            Q_EMIT recordingUploadingFinished();
        },
        [this](const QString& reason) { Q_EMIT recordingUploadingFailed(reason); });
}

void soundFiles::generateTTSSound(float speed, float pitch, const QString& text, int voiceIndex)
{
    const QSharedPointer<listItem> voice = m_voices.getAt(voiceIndex);
    // Without a voice there is no id to send, so the call ends with no request and no signal.
    if (!voice)
        return;
    // Speed 0.35, pitch 1 and voice 25 give tts_rate=0.35, tts_pitch=1 and tts_voice=25. The text
    // is escaped because an ampersand in it would otherwise start a new field.
    const QByteArray body = "tts_rate=" + formNumber(speed) + "&tts_pitch=" + formNumber(pitch) +
                            "&tts=" + utility::escape(text) + "&tts_voice=" + voice->id().toUtf8();
    const auto failed = [this] { Q_EMIT generatingTTSSoundFailed(tr("The text could not be turned into speech")); };
    networkRequest* sent = send(QStringLiteral("generateTTSSound"), QNetworkAccessManager::PostOperation,
                                {QStringLiteral("sound"), QStringLiteral("tts"), QStringLiteral("generate")}, body,
                                [this, failed](networkRequest& reply) {
                                    const QJsonObject object = replyObject(reply);
                                    // A reply can arrive and still name no sound. It then counts
                                    // as a failure, since the download path needs the id.
                                    if (!object.contains(QLatin1String("sound_id"))) {
                                        logger::instance()->warning(logger::classModule(this),
                                                                    QStringLiteral("generateTTSSound: no sound_id"));
                                        failed();
                                        return;
                                    }
                                    downloadTTSSound(utility::parseString(object.value(QLatin1String("sound_id"))));
                                });
    // Covers the failures the reply handler does not see: a request that was never sent and one
    // that ends in an error. With this object as the connection's context, the handler is not
    // called after it is gone.
    if (!sent)
        failed();
    else
        connect(sent, &networkRequest::errorOccurred, this, failed);
}

void soundFiles::downloadTTSSound(const QString& soundId)
{
    // One file, replaced by every generation.
    const QString fileName =
        downloadFile::cachePath(this, m_context.cacheDir(), {}, QStringLiteral("ttsFile"), QStringLiteral(".mp3"));
    // The details go to the log only; the signal carries a translated text for the user.
    const auto failed = [this](const QString& data) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("downloading tts file failed"), data);
        Q_EMIT downloadingTTSSoundFailed(tr("The spoken text could not be downloaded"));
    };
    // Checked before the download starts, so an empty path is reported through the same signal as
    // a failed transfer.
    if (fileName.isEmpty()) {
        failed(QStringLiteral("no file to write to"));
        return;
    }
    soundDownload::start(
        this, m_context, {QStringLiteral("sound"), QStringLiteral("tts"), soundId, QStringLiteral("download")}, fileName,
        [this, fileName, soundId] {
            logger::instance()->info(logger::classModule(this), QStringLiteral("downloading tts file finished"),
                                     QStringLiteral("fileName: ") + fileName);
            // The sound id goes along with the file because saveTTSSound needs it to name the
            // generated sound to the platform.
            Q_EMIT downloadingTTSSoundFinished(fileName, soundId);
        },
        failed);
}

void soundFiles::saveTTSSound(const QString& name, const QString& description, const QString& soundId)
{
    const auto failed = [this] { Q_EMIT ttsSoundSaveFailed(tr("The sound file was not saved")); };
    // Only the name and description are sent. The audio is already on the platform, and the path
    // names it by soundId.
    const QByteArray body = "name=" + utility::escape(name) + "&description=" + utility::escape(description);
    networkRequest* sent = send(
        QStringLiteral("saveTTSSound"), QNetworkAccessManager::PostOperation,
        {QStringLiteral("sound"), QStringLiteral("tts"), soundId, QStringLiteral("save")}, body,
        [this, failed](networkRequest& reply) {
            // The saved file is listed under the id from this reply, not under the soundId of the
            // generated speech.
            const QString id = utility::parseString(replyObject(reply).value(QLatin1String("id")));
            if (id.isEmpty()) {
                logger::instance()->warning(logger::classModule(this), QStringLiteral("saveTTSSound: the reply names no sound"));
                failed();
                return;
            }
            addNewFile(id, reply);
            Q_EMIT ttsSoundSaveFinished();
        },
        newFileValues(name, description));
    // As in generateTTSSound, a request not sent fails at once and a later error fails through the
    // signal.
    if (!sent)
        failed();
    else
        connect(sent, &networkRequest::errorOccurred, this, failed);
}

} // namespace zuv

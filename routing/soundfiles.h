#pragma once

#include "base/list.h"
#include "base/listproxy.h"
#include "routing/routingcontext.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

#include <functional>

namespace zuv {

class networkRequest;

// The company's sound files and the text-to-speech voices: the list and its
// search, the upload of a recording, and a spoken text generated, fetched
// for listening and saved as a new sound file. The feature's sound files are
// loaded once per sign-in; the files made here go on top. GUI thread only.
class soundFiles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(zuv::list* voices READ voices CONSTANT)
    // The feature's sound files whose name holds the search text (any case).
    Q_PROPERTY(zuv::listProxy* visibleSoundFiles READ visibleSoundFiles CONSTANT)
    // The row of the voice the creator offers first.
    Q_PROPERTY(int defaultVoiceIndex READ defaultVoiceIndex NOTIFY defaultVoiceIndexChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)

public:
    // The context must outlive the manager.
    explicit soundFiles(const zuv::routingContext& context, QObject* parent = nullptr);
    ~soundFiles() override;

    zuv::list* voices() { return &m_voices; }
    zuv::listProxy* visibleSoundFiles() { return m_context.visibleSoundFiles(); }
    int defaultVoiceIndex() const { return m_defaultVoiceIndex; }
    QString searchText() const { return m_searchText; }

    // Fetches the generated sound into the cache for listening.
    void downloadTTSSound(const QString& soundId);

Q_SIGNALS:
    void defaultVoiceIndexChanged();
    void searchTextChanged();
    // The recording is on top of the feature's sound files.
    void recordingUploadingFinished();
    // The generated sound is on top of the feature's sound files.
    void ttsSoundSaveFinished();
    // The generated sound is in fileName, written whole.
    void downloadingTTSSoundFinished(const QString& fileName, const QString& soundId);
    // Each failure of the steps above, with a reason for the user; the
    // creator stays open.
    void recordingUploadingFailed(const QString& reason);
    void ttsSoundSaveFailed(const QString& reason);
    void generatingTTSSoundFailed(const QString& reason);
    void downloadingTTSSoundFailed(const QString& reason);

public Q_SLOTS:
    // Loads the sound files and the voices when the user may read them.
    void init();
    void uploadRecording(const QString& name, const QString& description, const QString& fileName);
    // voiceIndex is a row of voices; another sends nothing.
    void generateTTSSound(float speed, float pitch, const QString& text, int voiceIndex);
    void saveTTSSound(const QString& name, const QString& description, const QString& soundId);
    void setSearchText(const QString& value);

private:
    zuv::networkRequest* send(const QString& operation, QNetworkAccessManager::Operation verb,
                              const QStringList& segments, const QByteArray& body,
                              const std::function<void(zuv::networkRequest&)>& onReply,
                              const QVariantHash& values = {});
    void onSoundFiles(const QByteArray& body);
    void onVoices(const QByteArray& body);
    // The values a new sound file's request carries: its name, description
    // and when it was made.
    QVariantHash newFileValues(const QString& name, const QString& description) const;
    // A new sound file from the platform's id and the request's values, on
    // top of the feature's list.
    void addNewFile(const QString& id, const zuv::networkRequest& request);
    bool filterAccepts(int row) const;

    const zuv::routingContext& m_context;
    zuv::list m_voices;
    int m_defaultVoiceIndex = 0;
    QString m_searchText;
};

} // namespace zuv

#pragma once

#include <QJsonValue>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zuv {
class application;
class restAPIManager;
class routingFeature;
} // namespace zuv

class platformRecorder;

// Call-flow switches and sound files for the company and opening-hours
// views' cases, in a routing feature of the fixture's own, which the views
// reach as ZUVRouting; it shares the program's calendar, exceptions and
// queues. Their requests reach a recording platform on loopback (200 and {} unless a
// reply is set); downloads land in a temporary cache folder.
//
//     companyFixture.setReply("GET /cfc/c1/sound", 200, [{id: "s1", name: "Closed"}])
//     const item = companyFixture.addSwitch({id: "c1", name: "Night", pbx_soundfile_id_on: "s1"})
//     page.manager = companyFixture.soundFiles
class companyFixture : public QObject
{
    Q_OBJECT
    // Every request since the last clear(), in order: "VERB /path body".
    Q_PROPERTY(QStringList requests READ requests NOTIFY requestsChanged)
    // The feature's zuv::soundFiles.
    Q_PROPERTY(QObject* soundFiles READ soundFiles CONSTANT)
    Q_PROPERTY(QString cacheDir READ cacheDir CONSTANT)

public:
    // app must outlive the fixture.
    explicit companyFixture(zuv::application& app, QObject* parent = nullptr);
    ~companyFixture() override;

    // The feature the views read.
    zuv::routingFeature& routing();
    QObject* soundFiles();
    QString cacheDir() const;
    QStringList requests() const;

    // Appends a switch read from a platform record to the feature's list (its
    // sounds are asked for as the program asks) and returns the zuv::cfc.
    Q_INVOKABLE QObject* addSwitch(const QJsonObject& record);
    // Appends a sound file read from a platform record to the feature's list.
    Q_INVOKABLE QObject* addSoundFile(const QJsonObject& record);
    // Appends a voice read from a platform record to the manager's voices.
    Q_INVOKABLE void addVoice(const QJsonObject& record);
    // A small file in the cache folder, as a recording leaves one; its path.
    Q_INVOKABLE QString sampleRecording();
    // The platform's reply to every later "VERB /path" request.
    Q_INVOKABLE void setReply(const QString& verbAndPath, int status, const QJsonValue& json);
    // Empties the lists and the selection, forgets requests and replies.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void requestsChanged();

private:
    void useRecorder();

    QTemporaryDir m_cache;
    std::unique_ptr<platformRecorder> m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::routingFeature> m_feature;
};

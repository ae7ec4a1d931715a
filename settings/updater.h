#pragma once

#include "base/listproxy.h"
#include "settings/version.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace zuv {

class list;
class settings;
class timeSource;
class timer;

// Keeps the client up to date from the update channel: finds a newer
// release of a branch than the running build, renders the change log, and
// hands a downloaded and verified package to the desktop's installer. It
// never runs a package itself, and keeps only the latest verified one on
// disk. The channel is trusted over https only (http only on this machine),
// since the packages' checksums come from it.
class updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString changelog READ changelog NOTIFY changelogChanged)
    Q_PROPERTY(zuv::version* latestVersion READ latestVersion NOTIFY latestVersionChanged)
    Q_PROPERTY(bool newVersionDetected READ newVersionDetected NOTIFY newVersionDetectedChanged)

public:
    // Fills versions with the releases of the last reply; skipped lists the
    // releases the user skipped. All of them must outlive the updater.
    updater(QNetworkAccessManager* network, zuv::list* versions, const zuv::settings* skipped, timeSource* time,
            QObject* parent = nullptr);
    ~updater() override;

    static constexpr int checkInterval = 6000000;

    QString changelog() const { return m_changelog; }
    zuv::version* latestVersion() const { return m_latestVersion.data(); }
    bool newVersionDetected() const { return m_newVersionDetected; }

    // Hands the package that a release of this updater downloaded and
    // verified last to the desktop; false (logged) for any other path.
    Q_INVOKABLE bool openPackage(const QString& path);

    // The first check runs at once, then one every checkInterval; nothing
    // is asked before (the program starts it once its window shows).
    void start();

public Q_SLOTS:
    void check();
    // While a package downloads, the check waits for its end: new version
    // items would drop the one that downloads.
    void checkUpdates(const QString& branch);
    void checkChangelog(const QString& branch);
    // The administrator turned the version check off for this machine, or
    // the deployment's channel is not one the program may trust.
    bool disabled() const;

Q_SIGNALS:
    void upToDate();
    void skipped();
    void newVersionDetectedChanged();
    void latestVersionChanged();
    void changelogChanged();

private:
    static bool channelAllowed();
    QNetworkReply* get(const char* path, const QString& branch);
    bool downloadRunning() const;
    bool waitForDownload(const QString& branch);
    void onPackageVerified(const QString& path);
    void onDownloadFinished();
    void readVersions(QNetworkReply* reply, const QString& requestedBranch);
    void fillVersions(const QJsonArray& elements);
    bool isNewer(const version& latest, const QString& requestedBranch) const;
    void readChangelog(QNetworkReply* reply);
    void setNewVersionDetected(bool value);
    void setLatestVersion(QSharedPointer<version> value);

    QNetworkAccessManager* m_network;
    zuv::list* m_versions;
    const zuv::settings* m_skipped;
    listProxy m_sortedVersions;
    QSharedPointer<version> m_latestVersion;
    version m_running;
    QString m_changelog;
    std::unique_ptr<timer> m_checkTimer;
    bool m_newVersionDetected = false;
    QString m_verifiedPackage;
    // The branch of the check that waits for the running download; empty
    // when none waits.
    QString m_waitingBranch;
};

} // namespace zuv

#pragma once

#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace zuv {

// One download of an update package into a folder of its own (owner-only,
// under root), under a name nobody can guess. The file appears only once
// its length and SHA-1 match what the channel announced; on any failure
// the folder is removed again. Ends with exactly one finished().
class packageDownload : public QObject
{
    Q_OBJECT

public:
    packageDownload(QNetworkAccessManager* network, const QString& root, QObject* parent = nullptr);
    ~packageDownload() override;

    // https anywhere, http only to a loopback host.
    static bool allowedUrl(const QUrl& url);
    // Removes every download folder under root but the one holding kept.
    static void removeAllBut(const QString& root, const QString& kept);

    // Starts the download; a URL that is not allowed, or a missing checksum
    // or length, ends it at once without a request.
    void start(const QUrl& url, const QString& sha1, qint64 length);

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    // path is where the package is (success) or would have been.
    void finished(const QString& path, bool success);

private:
    bool prepareTarget();
    void connectReply();
    void onReadyRead();
    void onRedirected(const QUrl& target);
    void onReplyFinished();
    bool verified() const;
    void fail(const char* description, const QString& data = QString());
    void succeed();

    QNetworkAccessManager* m_network;
    QString m_root;
    QString m_folder;
    QString m_path;
    QString m_expectedSha1;
    qint64 m_expectedLength = 0;
    qint64 m_received = 0;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
    // The network manager already let the current redirect through.
    bool m_redirectApproved = false;
    bool m_done = false;
};

} // namespace zuv

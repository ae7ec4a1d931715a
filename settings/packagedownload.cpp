/*
 * Fetches one package over the network and hands it on only after checking it. start() refuses bad
 * input, creates the folder and sends the request; the reply's signals then drive redirect checks,
 * chunked writing and the final length and SHA-1 checks. Every path ends in fail() or succeed(),
 * and m_done makes later handler calls return early. The byte count and hash are not reset, so an
 * object serves a single start().
 */
#include "settings/packagedownload.h"

#include "base/logger.h"
#include "base/loopback.h"
#include "settings/updatechannel.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace zuv {

namespace {

const QString folderPrefix = QStringLiteral("download-");

QString randomName()
{
    // Two 64-bit numbers, each padded to 16 hexadecimal digits, give a name part of constant
    // length: 32 digits.
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    return QStringLiteral("update-%1%2.%3")
        .arg(a, 16, 16, QLatin1Char('0'))
        .arg(b, 16, 16, QLatin1Char('0'))
        .arg(QLatin1String(updateChannel::packageExtension));
}

} // namespace

packageDownload::packageDownload(QNetworkAccessManager* network, const QString& root, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_root(root)
{
}

packageDownload::~packageDownload()
{
    if (m_reply) {
        // abort() can emit finished() at once, which would call onReplyFinished() on an object
        // being destroyed; disconnecting first prevents that.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // After success the folder holds the package and must outlive this object; after a failure
    // fail() has removed it already.
    if (!m_done && !m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool packageDownload::allowedUrl(const QUrl& url)
{
    return loopback::securedOrLoopback(url);
}

// Links are left alone: removing through one would empty its target.
void packageDownload::removeAllBut(const QString& root, const QString& kept)
{
    const QString keptFolder = QFileInfo(kept).absolutePath();
    const QDir::Filters plainFolders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    const QFileInfoList folders = QDir(root).entryInfoList({folderPrefix + QLatin1Char('*')}, plainFolders);
    for (const QFileInfo& folder : folders) {
        if (folder.absoluteFilePath() != keptFolder)
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

void packageDownload::start(const QUrl& url, const QString& sha1, qint64 length)
{
    // toHex() gives lower-case digits and verified() compares text, so an upper-case checksum has
    // to be lowered here.
    m_expectedSha1 = sha1.toLower();
    m_expectedLength = length;
    if (!allowedUrl(url))
        return fail("update address refused", url.toString(QUrl::RemoveUserInfo));
    if (sha1.isEmpty() || length <= 0)
        return fail("update has no checksum or length", QStringLiteral("length: %1").arg(length));
    if (!m_network)
        return fail("update download has no network");
    if (!prepareTarget())
        return fail("couldn't write update to file", QStringLiteral("fileName: ") + m_path);
    QNetworkRequest request(url);
    // Every hop is checked in onRedirected.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // The package goes only into its own folder, never into the HTTP cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    m_reply = m_network->get(request);
    connectReply();
}

bool packageDownload::prepareTarget()
{
    if (!QDir().mkpath(m_root))
        return false;
    // QTemporaryDir makes the folder owner-only.
    QTemporaryDir folder(m_root + QLatin1Char('/') + folderPrefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid())
        return false;
    // Without this the folder would be deleted when the local object goes out of scope at the end
    // of this method.
    folder.setAutoRemove(false);
    // Stored before the file is opened, so that fail() can remove the folder if opening does not
    // work.
    m_folder = folder.path();
    m_path = m_folder + QLatin1Char('/') + randomName();
    // QSaveFile writes to a temporary file and gives it the name m_path only on commit().
    m_file = std::make_unique<QSaveFile>(m_path);
    return m_file->open(QIODevice::WriteOnly);
}

void packageDownload::connectReply()
{
    // Connected after the manager's own redirect checks, so the flag tells
    // whether it already approved the hop.
    connect(m_reply, &QNetworkReply::redirectAllowed, this, [this] { m_redirectApproved = true; });
    connect(m_reply, &QNetworkReply::redirected, this, &packageDownload::onRedirected);
    connect(m_reply, &QNetworkReply::readyRead, this, &packageDownload::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &packageDownload::progress);
    connect(m_reply, &QNetworkReply::finished, this, &packageDownload::onReplyFinished);
}

void packageDownload::onRedirected(const QUrl& target)
{
    // Read and cleared in one step, so an approval counts for one hop and is not carried over to
    // the next.
    const bool approved = std::exchange(m_redirectApproved, false);
    if (m_done || m_reply->isFinished())
        return;
    const QUrl from = m_reply->url();
    const QUrl to = from.resolved(target);
    const bool downgrade = from.scheme() == QLatin1String("https") && to.scheme() != QLatin1String("https");
    if (!allowedUrl(to) || downgrade) {
        fail("update redirect refused", to.toString(QUrl::RemoveUserInfo));
        return;
    }
    if (!approved) {
        // Under the user-verified policy the reply follows the redirect only after this signal.
        // Emitting it also runs the lambda from connectReply(), which sets the flag, hence the
        // reset on the next line.
        Q_EMIT m_reply->redirectAllowed();
        m_redirectApproved = false;
    }
}

void packageDownload::onReadyRead()
{
    if (m_done)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // Checked before hashing and writing: with 1000 bytes announced and 900 received, a chunk of
    // 200 makes 1100 and ends the download without reaching the file.
    if (m_received > m_expectedLength)
        return fail("update is longer than announced", QStringLiteral("length: %1").arg(m_expectedLength));
    m_hash.addData(chunk);
    if (m_file->write(chunk) != chunk.size())
        fail("couldn't write update to file", QStringLiteral("fileName: ") + m_path);
}

void packageDownload::onReplyFinished()
{
    if (m_done)
        return;
    // Takes in bytes still buffered in the reply. This may itself call fail(), so m_done is tested
    // again before going on.
    onReadyRead();
    if (m_done)
        return;
    if (m_reply->error() != QNetworkReply::NoError)
        return fail("downloading update failed", QStringLiteral("code: %1").arg(int(m_reply->error())));
    // Only a short download gets this far, as a longer one has failed in onReadyRead().
    if (m_received != m_expectedLength)
        return fail("update length mismatch",
                    QStringLiteral("expected: %1, received: %2").arg(m_expectedLength).arg(m_received));
    // Must come before commit(), or an unverified package would appear under its final name.
    if (!verified())
        return fail("update checksum mismatch");
    if (!m_file->commit())
        return fail("couldn't write update to file", QStringLiteral("fileName: ") + m_path);
    succeed();
}

bool packageDownload::verified() const
{
    return QString::fromLatin1(m_hash.result().toHex()) == m_expectedSha1;
}

void packageDownload::fail(const char* description, const QString& data)
{
    m_done = true;
    logger::instance()->error(logger::classModule(this), description, data);
    if (m_reply) {
        // Disconnected before abort(), whose finished() would otherwise lead back into
        // onReplyFinished().
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // Discards the temporary file and closes it before its folder is removed.
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    Q_EMIT finished(m_path, false);
}

void packageDownload::succeed()
{
    m_done = true;
    // Runs inside the reply's own finished() signal, so the reply must not be deleted directly.
    m_reply->deleteLater();
    m_file.reset();
    Q_EMIT finished(m_path, true);
}

} // namespace zuv

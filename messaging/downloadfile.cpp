#include "messaging/downloadfile.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "contacts/directoryrequest.h"
#include "messaging/chatnotice.h"
#include "messaging/messagingcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace zuv {

namespace {

// A file this program wrote itself; a link planted in the cache is fetched
// again, so that the rename replaces it.
bool isWholeCacheFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

} // namespace

QString downloadFile::cachePath(const QObject* caller, const QString& cacheDir, const QString& prefix,
                                const QString& id, const QString& suffix)
{
    static const QRegularExpression safeId(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    if (cacheDir.isEmpty() || !safeId.match(id).hasMatch()) {
        logger::instance()->warning(logger::classModule(caller), QStringLiteral("download refused: unusable id"),
                                    QStringLiteral("id: ") + id);
        return {};
    }
    return cacheDir + u'/' + prefix + id + suffix;
}

QString downloadFile::write(const QString& target, const QByteArray& body)
{
    const QFileInfo info(target);
    if (info.fileName().isEmpty())
        return QStringLiteral("no file name");
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return temporary.errorString();
    if (temporary.write(body) != body.size() || !temporary.flush())
        return temporary.errorString();
    // A temporary file is private; the saved one gets the usual rights.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    temporary.close();
    std::error_code error;
    std::filesystem::rename(QFileInfo(temporary.fileName()).filesystemFilePath(), info.filesystemFilePath(), error);
    if (error)
        return QString::fromStdString(error.message());
    temporary.setAutoRemove(false);
    return {};
}

void downloadFile::start(const messagingContext& context, const QObject* item, const source& what, bool autoplay,
                         const QUrl& fileName, const endedHandler& ended, const writtenHandler& written)
{
    const QString module = logger::classModule(item);
    const QString failed = QStringLiteral("downloading ") + what.logName + QStringLiteral(" failed");
    const QString cacheDir = context.cacheDir();
    const bool toCache = fileName.isEmpty();
    const QString target = toCache ? cachePath(item, cacheDir, what.prefix, what.id, what.suffix)
                                   : fileName.toLocalFile();
    const auto fail = [&context, module, failed, text = what.failureText](const QString& data) {
        logger::instance()->warning(module, failed, data);
        chatNotice::showFailure(context, text);
    };
    if (target.isEmpty()) {
        fail(QStringLiteral("no file to write to"));
        ended();
        return;
    }
    if (toCache && isWholeCacheFile(target)) {
        ended();
        written(autoplay, target);
        return;
    }
    const auto onReply = [module, target, toCache, cacheDir, autoplay, logName = what.logName, ended, written,
                          fail](networkRequest& request) {
        ended();
        if (toCache)
            QDir().mkpath(cacheDir);
        const QString error = write(target, request.readAll());
        if (!error.isEmpty()) {
            fail(QStringLiteral("fileName: ") + target + QStringLiteral(", ") + error);
            return;
        }
        logger::instance()->info(module, QStringLiteral("downloading ") + logName + QStringLiteral(" finished"),
                                 QStringLiteral("fileName: ") + target);
        written(autoplay, target);
    };
    networkRequest* sent = directoryRequest::send(item, context.rest(), QStringLiteral("download"),
                                                  QNetworkAccessManager::GetOperation, what.segments, {}, onReply);
    if (!sent) {
        fail(QStringLiteral("fileName: ") + target);
        ended();
        return;
    }
    QObject::connect(sent, &networkRequest::errorOccurred, item, [ended, fail, target] {
        ended();
        fail(QStringLiteral("fileName: ") + target);
    });
}

} // namespace zuv

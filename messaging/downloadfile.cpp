#include "messaging/downloadfile.h"

#include "backend/networkrequest.h"
#include "base/logger.h"
#include "contacts/directoryrequest.h"
#include "messaging/chatnotice.h"
#include "messaging/downloadstream.h"
#include "messaging/messagingcontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <memory>

namespace zuv {

namespace {

// A file this program wrote itself; a link planted in the cache is fetched
// again, so that the rename replaces it.
bool isWholeCacheFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Moves what the reply holds into stream. The body of a refused request is
// no download; it is left to the request's failure.
QString takeBody(networkRequest& request, downloadStream& stream)
{
    if (request.httpStatusCode() >= 300 || !request.reply())
        return {};
    const QString error =
        downloadStream::checkType(request.reply()->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    return error.isEmpty() ? stream.append(request.readAll()) : error;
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
    downloadStream stream(target, body.size(), true);
    QString error = stream.open();
    if (error.isEmpty())
        error = stream.append(body);
    return error.isEmpty() ? stream.commit() : error;
}

QString downloadFile::makeCacheDir(const QString& path)
{
    if (!QDir().mkpath(path))
        return QStringLiteral("cannot make ") + path;
    // Audio of the user's calls is theirs alone, as their settings are.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QStringLiteral("cannot restrict ") + path;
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
    const QString data = QStringLiteral("fileName: ") + target;
    auto stream = std::make_shared<downloadStream>(target, what.maxBytes, toCache);
    QString opened = toCache ? makeCacheDir(cacheDir) : QString();
    if (opened.isEmpty())
        opened = stream->open();
    if (!opened.isEmpty()) {
        fail(data + QStringLiteral(", ") + opened);
        ended();
        return;
    }
    // The first fault of the body, told when the request ends.
    auto bodyError = std::make_shared<QString>();
    const auto onReply = [module, data, target, autoplay, logName = what.logName, ended, written, fail, stream,
                          bodyError](networkRequest& request) {
        ended();
        QString error = *bodyError;
        if (error.isEmpty())
            error = takeBody(request, *stream);
        if (error.isEmpty())
            error = stream->commit();
        if (!error.isEmpty()) {
            stream->discard();
            fail(data + QStringLiteral(", ") + error);
            return;
        }
        logger::instance()->info(module, QStringLiteral("downloading ") + logName + QStringLiteral(" finished"), data);
        written(autoplay, target);
    };
    networkRequest* sent = directoryRequest::send(item, context.rest(), QStringLiteral("download"),
                                                  QNetworkAccessManager::GetOperation, what.segments, {}, onReply);
    if (!sent) {
        stream->discard();
        fail(data);
        ended();
        return;
    }
    QObject::connect(sent, &networkRequest::readyRead, item, [sent, stream, bodyError] {
        if (!bodyError->isEmpty())
            return;
        *bodyError = takeBody(*sent, *stream);
        if (!bodyError->isEmpty() && sent->reply())
            sent->reply()->abort();
    });
    QObject::connect(sent, &networkRequest::errorOccurred, item, [ended, fail, data, stream, bodyError] {
        ended();
        stream->discard();
        fail(bodyError->isEmpty() ? data : data + QStringLiteral(", ") + *bodyError);
    });
}

} // namespace zuv

/*
 * Fetches audio over HTTP into a cache file or a file the user chose. start() picks the target,
 * answers a play from the cache when it can and otherwise calls fetch(). There one downloadStream
 * is shared by three handlers: arriving data is appended to it, the finished reply appends the
 * rest and commits, and a failed request discards it. A text shared the same way carries the first
 * body fault from the data handler to whichever handler ends the download.
 */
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
    // A 404 with a JSON body returns no error here and stays unread, so its content type never
    // masks the HTTP failure.
    if (request.httpStatusCode() >= 300 || !request.reply())
        return {};
    const QString error =
        downloadStream::checkType(request.reply()->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    return error.isEmpty() ? stream.append(request.readAll()) : error;
}

// Makes the cache folder, readable by the user only, and opens stream in
// it. Empty or what failed.
QString openInCache(downloadStream& stream, const QString& cacheDir)
{
    if (!QDir().mkpath(cacheDir))
        return QStringLiteral("cannot make ") + cacheDir;
    // Audio of the user's calls is theirs alone, as their settings are.
    if (!QFile::setPermissions(cacheDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return QStringLiteral("cannot restrict ") + cacheDir;
    return stream.open();
}

} // namespace

QString downloadFile::cachePath(const QObject* caller, const QString& cacheDir, const QString& prefix,
                                const QString& id, const QString& suffix)
{
    // \A and \z tie the pattern to the whole id, where $ would also accept a trailing newline.
    // "a_1" passes; "../x" and an empty id do not.
    static const QRegularExpression safeId(QStringLiteral("\\A[A-Za-z0-9_-]+\\z"));
    if (cacheDir.isEmpty() || !safeId.match(id).hasMatch()) {
        logger::instance()->warning(logger::classModule(caller), QStringLiteral("download refused: unusable id"),
                                    QStringLiteral("id: ") + id);
        return {};
    }
    return cacheDir + u'/' + prefix + id + suffix;
}

void downloadFile::fetch(const QObject* caller, restAPIManager* rest, const QStringList& segments,
                         const QString& target, const QString& cacheDir, qint64 maxBytes,
                         const fetchedHandler& fetched)
{
    // Shared because the handlers outlive this call; the last one released frees the stream. A
    // cacheDir also makes the file user-only.
    auto stream = std::make_shared<downloadStream>(target, maxBytes, !cacheDir.isEmpty());
    const QString opened = cacheDir.isEmpty() ? stream->open() : openInCache(*stream, cacheDir);
    // fetched runs inside this call here, so a caller must have its state ready before calling
    // fetch().
    if (!opened.isEmpty()) {
        fetched(opened);
        return;
    }
    // The first fault of the body, told when the request ends.
    auto bodyError = std::make_shared<QString>();
    // Runs on success. An earlier body fault wins; otherwise the bytes not yet taken are appended
    // before the commit, since the rename must come after the last byte.
    const auto onReply = [fetched, stream, bodyError](networkRequest& request) {
        QString error = *bodyError;
        if (error.isEmpty())
            error = takeBody(request, *stream);
        if (error.isEmpty())
            error = stream->commit();
        if (!error.isEmpty())
            stream->discard();
        fetched(error);
    };
    networkRequest* sent = directoryRequest::send(caller, rest, QStringLiteral("download"),
                                                  QNetworkAccessManager::GetOperation, segments, {}, onReply);
    // No handler will run for a request that was not sent, so the temporary file is dropped and
    // the result told here.
    if (!sent) {
        stream->discard();
        fetched(QStringLiteral("not sent"));
        return;
    }
    // With caller as context the connection ends when caller is destroyed, so the handler cannot
    // run for a dead item.
    QObject::connect(sent, &networkRequest::readyRead, caller, [sent, stream, bodyError] {
        // Pieces arriving after a fault are ignored, which keeps the first reason as the one
        // reported.
        if (!bodyError->isEmpty())
            return;
        *bodyError = takeBody(*sent, *stream);
        // bodyError is set before the abort, as abort() can emit the reply's signals from within
        // the call.
        if (!bodyError->isEmpty() && sent->reply())
            sent->reply()->abort();
    });
    // A body fault says more than the general failure that its abort causes, so it is preferred.
    QObject::connect(sent, &networkRequest::errorOccurred, caller, [fetched, stream, bodyError] {
        stream->discard();
        fetched(bodyError->isEmpty() ? QStringLiteral("request failed") : *bodyError);
    });
}

void downloadFile::start(messagingContext& context, const QObject* item, const source& what, bool autoplay,
                         const QUrl& fileName, const endedHandler& ended, const writtenHandler& written)
{
    const QString module = logger::classModule(item);
    const QString failed = QStringLiteral("downloading ") + what.logName + QStringLiteral(" failed");
    const QString cacheDir = context.cacheDir();
    const bool toCache = fileName.isEmpty();
    const QString target = toCache ? cachePath(item, cacheDir, what.prefix, what.id, what.suffix)
                                   : fileName.toLocalFile();
    // The texts are copied since the handler can run after start() has returned; context is held
    // by reference and must outlive the download.
    const auto fail = [&context, module, failed, text = what.failureText](const QString& data) {
        logger::instance()->warning(module, failed, data);
        chatNotice::showFailure(context, text);
    };
    // Empty when cachePath() refused the id or when fileName is not a local file URL.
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
    // The folder is passed only for a cache target; for a chosen file it stays empty, so fetch()
    // neither creates nor restricts the user's folder.
    fetch(item, context.rest(), what.segments, target, toCache ? cacheDir : QString(), what.maxBytes,
          [module, data, target, autoplay, logName = what.logName, ended, written, fail](const QString& error) {
              // Comes before the error check so that both outcomes end the busy state, and before
              // written so that its handler already finds the item idle.
              ended();
              if (!error.isEmpty()) {
                  fail(data + QStringLiteral(", ") + error);
                  return;
              }
              logger::instance()->info(module, QStringLiteral("downloading ") + logName + QStringLiteral(" finished"),
                                       data);
              written(autoplay, target);
          });
}

} // namespace zuv

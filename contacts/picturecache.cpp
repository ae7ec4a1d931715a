#include "contacts/picturecache.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/poolrun.h"
#include "base/utility.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QFutureWatcher>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <memory>

namespace zuv {

bool pictureCache::isPlainFileName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return name != QLatin1String(".") && name != QLatin1String("..") && plain.match(name).hasMatch();
}

QString pictureCache::pathOf(const QString& fileName)
{
    return utility::cacheDir() + '/' + fileName;
}

namespace {

// A file read as an image, as it was then: each load of the directory asks
// for the same pictures, and decoding each again would cost more than the
// rest of the load.
struct readableFile
{
    qint64 size = -1;
    QDateTime modified;

    bool operator==(const readableFile&) const = default;
};

QMutex readableLock;
QHash<QString, readableFile> readableFiles;

readableFile readableAs(const QFileInfo& file)
{
    return {file.size(), file.lastModified()};
}

} // namespace

QString pictureCache::urlOf(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return {};
    const readableFile now = readableAs(file);
    {
        const QMutexLocker locked(&readableLock);
        if (readableFiles.value(path) == now)
            return QUrl::fromLocalFile(path).toString();
    }
    const bool readable = !QImage(path).isNull();
    const QMutexLocker locked(&readableLock);
    if (!readable) {
        readableFiles.remove(path);
        return {};
    }
    readableFiles.insert(path, now);
    return QUrl::fromLocalFile(path).toString();
}

pictureCache::outcome pictureCache::store(const QString& path, const QByteArray& body)
{
    {
        const QMutexLocker locked(&readableLock);
        readableFiles.remove(path);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return outcome::notWritten;
    return urlOf(path).isEmpty() ? outcome::notAnImage : outcome::stored;
}

void pictureCache::download(restAPIManager* rest, const QUrl& url, const QString& path, QObject* receiver,
                            const std::function<void(outcome)>& handled)
{
    if (!rest || !url.isValid())
        return;
    // Sent a turn later: the hundreds of pictures a directory load names
    // would otherwise go out, and queue for the connections, before the
    // requests that the end of the load starts.
    QMetaObject::invokeMethod(
        receiver,
        [rest = QPointer<restAPIManager>(rest), url, path, receiver, handled] {
            if (rest)
                fetch(rest, url, path, receiver, handled);
        },
        Qt::QueuedConnection);
}

void pictureCache::fetch(restAPIManager* rest, const QUrl& url, const QString& path, QObject* receiver,
                         const std::function<void(outcome)>& handled)
{
    QNetworkRequest asked(url);
    // Pictures yield the connections to the data requests queued after them.
    asked.setPriority(QNetworkRequest::LowPriority);
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, asked, QByteArray());
    networkRequest* sent = request.get();
    QObject::connect(sent, &networkRequest::finished, receiver, [sent, path, receiver, handled] {
        // Writing a picture waits for the disk and checking it decodes it:
        // on the pool, since a directory's first load brings hundreds. The
        // outcome comes back on the receiver's thread, and not at all once
        // it is gone.
        auto* storing = new QFutureWatcher<outcome>(receiver);
        QObject::connect(storing, &QFutureWatcherBase::finished, storing, [storing, handled] {
            storing->deleteLater();
            handled(storing->result());
        });
        storing->setFuture(runOnPool([path, body = sent->readAll()] { return store(path, body); }));
    });
    rest->send(std::move(request));
}

} // namespace zuv

#include "contacts/picturecache.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/utility.h"

#include <QImage>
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

QString pictureCache::urlOf(const QString& path)
{
    if (QImage(path).isNull())
        return {};
    return QUrl::fromLocalFile(path).toString();
}

pictureCache::outcome pictureCache::store(const QString& path, const QByteArray& body)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit())
        return outcome::notWritten;
    return urlOf(path).isEmpty() ? outcome::notAnImage : outcome::stored;
}

void pictureCache::download(restAPIManager* rest, const QUrl& url, const QString& path, const QObject* receiver,
                            const std::function<void(outcome)>& handled)
{
    if (!rest || !url.isValid())
        return;
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url),
                                                    QByteArray());
    networkRequest* sent = request.get();
    QObject::connect(sent, &networkRequest::finished, receiver,
                     [sent, path, handled] { handled(store(path, sent->readAll())); });
    rest->send(std::move(request));
}

} // namespace zuv

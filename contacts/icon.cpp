/*
 * Reads an icon's record and provides its picture as the URL of a local file. Parsing derives the
 * local path from the file name and uses the cached picture if there is one; otherwise it starts a
 * download, whose outcome arrives in pictureStored. The file name and the URL are checked
 * separately, since one becomes a local path and the other the address of a request.
 * cacheUrlChanged tells listeners about the picture, dataChanged about the record.
 */
#include "contacts/icon.h"

#include "backend/apiurl.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "calls/jsonrecord.h"
#include "contacts/directorycontext.h"
#include "contacts/picturecache.h"

#include <QJsonObject>

namespace zuv {

// A null context is replaced by the shared empty one, so m_context is never null and needs no test
// later.
icon::icon(const directoryContext* context)
    : m_context(context ? context : &directoryContext::none())
{
}

bool icon::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const auto id = record.text("id"))
        setId(*id);
    // Done before the name is checked and made into a path, so the cache works with the new name:
    // "online.png" is looked up as "online.svg".
    if (record.readText("filename", m_fileName))
        m_fileName.replace(QStringLiteral(".png"), QStringLiteral(".svg"));
    record.readText("name", m_name);
    record.readText("type", m_type);
    record.readText("url", m_url);

    // The name becomes part of a local path, so only a plain file name goes further. A refused one
    // costs the icon its picture only: the other fields are kept and parsing still succeeds.
    if (pictureCache::isPlainFileName(m_fileName)) {
        const QString path = pictureCache::pathOf(m_fileName);
        const QString cached = pictureCache::urlOf(path);
        if (cached.isEmpty())
            download(path);
        else
            setCacheUrl(cached);
    } else {
        logger::instance()->warning(logger::classModule(this), "refused icon file name",
                                    QStringLiteral("fileName: ") + m_fileName);
    }
    Q_EMIT dataChanged();
    return true;
}

bool icon::update(QSharedPointer<zuv::listItem> other)
{
    if (!updateSource<icon>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

QSharedPointer<icon> icon::defaultIcon(const directoryContext* context)
{
    // Goes through parseFromJSON like a received record, so the picture is looked up in the cache
    // and, if absent, requested through the context's REST manager.
    auto result = QSharedPointer<icon>::create(context);
    result->parseFromJSON({{"filename", "online.png"},
                           {"id", "1"},
                           {"name", "Online"},
                           {"type", "profile"},
                           {"url", "/resources/icon/online.svg"}});
    return result;
}

void icon::setCacheUrl(const QString& value)
{
    if (store(m_cacheUrl, value))
        Q_EMIT cacheUrlChanged();
}

QUrl icon::address(const QUrl& base) const
{
    // Only a path of the platform: a scheme, an authority ("//host",
    // "user@host") or a backslash would send the bearer token elsewhere.
    const QUrl relative(m_url, QUrl::StrictMode);
    const bool plainPath = relative.isValid() && relative.isRelative() && !relative.hasFragment()
                           && relative.authority().isEmpty() && m_url.startsWith('/')
                           && !m_url.startsWith(QLatin1String("//")) && !m_url.contains('@')
                           && !m_url.contains('\\');
    // Split after decoding, so that "%2e%2e" is recognised as ".." too.
    const QStringList segments = relative.path(QUrl::FullyDecoded).split('/');
    QUrl result;
    if (plainPath && !segments.contains(QStringLiteral(".")) && !segments.contains(QStringLiteral(".."))) {
        // The base's path stays in front. With a base path of "/api/", the final slash is dropped
        // and "/resources/icon/online.svg" becomes "/api/resources/icon/online.svg".
        QString path = base.path(QUrl::FullyEncoded);
        if (path.endsWith('/'))
            path.chop(1);
        result = base;
        result.setPath(path + relative.path(QUrl::FullyEncoded), QUrl::TolerantMode);
        result.setQuery(relative.query(QUrl::FullyEncoded), QUrl::TolerantMode);
        result.setFragment(QString());
    }
    // The finished address must also pass the check against the base; otherwise the URL is logged
    // and an empty one returned.
    if (apiUrl::contains(base, result))
        return result;
    logger::instance()->warning(logger::classModule(this), "refused icon url", QStringLiteral("url: ") + m_url);
    return {};
}

void icon::download(const QString& path)
{
    // Without a REST manager nothing is fetched and the cache URL stays as it was.
    restAPIManager* rest = m_context->rest();
    if (!rest)
        return;
    // The path is captured by copy, so the callback does not depend on the string of
    // parseFromJSON.
    pictureCache::download(rest, address(rest->apiBase()), path, this,
                           [this, path](pictureCache::outcome outcome) { pictureStored(path, outcome); });
}

void icon::pictureStored(const QString& path, pictureCache::outcome outcome)
{
    const QString module = logger::classModule(this);
    switch (outcome) {
    case pictureCache::outcome::notWritten:
        logger::instance()->warning(module, "downloading icon failed. Couldn't open file in write mode",
                                    QStringLiteral("fileName: ") + m_fileName);
        break;
    case pictureCache::outcome::notAnImage:
        logger::instance()->warning(module, "downloading icon failed. Image not valid",
                                    QStringLiteral("fileName: ") + path);
        break;
    case pictureCache::outcome::stored:
        // Written directly, not through setCacheUrl, because the signal below follows every
        // outcome and would otherwise be sent twice. After a failure the former URL remains.
        m_cacheUrl = QUrl::fromLocalFile(path).toString();
        break;
    }
    Q_EMIT cacheUrlChanged();
}

} // namespace zuv

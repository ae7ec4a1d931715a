/*
 * Keeps one user's picture as a list item and resolves it to a local file URL. Both ways in,
 * create with ids from a directory entry and parseFromJSON with a record, set the ids first and
 * then reach loadPicture, which takes the cached file or starts a download. The download's outcome
 * arrives in pictureStored, which sets the cache URL on success and emits dataChanged so that
 * views read it again.
 */
#include "contacts/avatar.h"

#include "backend/apiurl.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "calls/jsonrecord.h"
#include "contacts/directorycontext.h"
#include "contacts/picturecache.h"

#include <QRegularExpression>

namespace zuv {

avatar::avatar(const directoryContext* context)
    : m_context(context ? context : &directoryContext::none())
{
}

QSharedPointer<avatar> avatar::create(const QString& avatarId, const QString& ownerId,
                                      const directoryContext* context)
{
    auto result = QSharedPointer<avatar>::create(context);
    result->initialize(avatarId, ownerId);
    return result;
}

// The ids come before loadPicture, which builds the file name from the id and the request path
// from the id and m_pbxUserId. Owner "17" gives the user id "17_user".
void avatar::initialize(const QString& avatarId, const QString& ownerId)
{
    // Without the list's signal: nothing holds the new item yet.
    const QSignalBlocker quiet(this);
    m_pbxUserId = ownerId;
    setId(avatarId);
    m_active = true;
    m_userId = ownerId + QStringLiteral("_user");
    loadPicture();
}

void avatar::setActive(bool value)
{
    if (store(m_active, value))
        Q_EMIT dataChanged();
}

void avatar::setCacheUrl(const QString& value)
{
    if (store(m_cacheUrl, value))
        Q_EMIT dataChanged();
}

bool avatar::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    if (const auto id = record.text("id"))
        setId(*id);
    record.readText("pbx_user_id", m_pbxUserId);
    // Words such as "false" are no number and leave the avatar inactive.
    record.readFlag("active", m_active);
    // Derived anew on each parse, so it follows m_pbxUserId whether or not the record named an
    // owner.
    m_userId = m_pbxUserId + QStringLiteral("_user");
    if (m_active)
        loadPicture();
    Q_EMIT dataChanged();
    return true;
}

bool avatar::update(QSharedPointer<zuv::listItem> other)
{
    const avatar* source = updateSource<avatar>(other);
    if (!source)
        return false;
    setDeprecated(source->deprecated());
    m_userId = source->m_userId;
    m_pbxUserId = source->m_pbxUserId;
    m_active = source->m_active;
    // The picture's URL is taken over with the id, so no load is needed here.
    m_cacheUrl = source->m_cacheUrl;
    setId(source->id());
    Q_EMIT dataChanged();
    return true;
}

void avatar::loadPicture()
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The id goes into a file name and a request path, so an empty id, a picture's URL or "../7"
    // ends here with m_cacheUrl unchanged.
    if (!digits.match(id()).hasMatch()) {
        logger::instance()->warning(logger::classModule(this), "refused avatar id", QStringLiteral("id: ") + id());
        return;
    }
    const QString path = pictureCache::pathOf(QStringLiteral("avatar_%1.png").arg(id()));
    const QString cached = pictureCache::urlOf(path);
    if (cached.isEmpty())
        download(path);
    else
        m_cacheUrl = cached;
}

void avatar::download(const QString& path)
{
    restAPIManager* rest = m_context->rest();
    // Without a REST manager m_cacheUrl stays as it is and no signal follows.
    if (!rest)
        return;
    const QUrl url = apiUrl::build(rest->apiBase(), {QStringLiteral("user"), m_pbxUserId, QStringLiteral("avatar"), id(),
                                                     QStringLiteral("image"), QStringLiteral("png")});
    // The path travels with the callback, so the outcome is told for the file requested even if
    // the id has changed meanwhile.
    pictureCache::download(rest, url, path, this,
                           [this, path](pictureCache::outcome outcome) { pictureStored(path, outcome); });
}

void avatar::pictureStored(const QString& path, pictureCache::outcome outcome)
{
    const QString module = logger::classModule(this);
    const QString data = QStringLiteral("fileName: ") + path;
    switch (outcome) {
    case pictureCache::outcome::notWritten:
        logger::instance()->warning(module, "downloading avatar failed. Couldn't open file in write mode", data);
        break;
    case pictureCache::outcome::notAnImage:
        logger::instance()->warning(module, "downloading avatar failed. Image not valid", data);
        break;
    case pictureCache::outcome::stored:
        m_cacheUrl = QUrl::fromLocalFile(path).toString();
        break;
    }
    // Emitted for failures too; those leave m_cacheUrl as it was.
    Q_EMIT dataChanged();
}

} // namespace zuv

#pragma once

#include "base/listitem.h"
#include "contacts/picturecache.h"

#include <QSharedPointer>
#include <QString>

namespace zuv {

class directoryContext;

// One picture of a user. The active one is fetched once into the cache
// folder ("avatar_<id>.png") and shown from there. Its list id is the
// avatar's platform id, or the picture's URL for a local picture.
class avatar : public zuv::listItem
{
    Q_OBJECT
    // The user's current avatar.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY dataChanged)
    // The owning user's list id: pbxUserId followed by "_user".
    Q_PROPERTY(QString userId READ userId NOTIFY dataChanged)
    // The cached file's "file:///" URL; empty until the picture is on disk.
    Q_PROPERTY(QString cacheUrl READ cacheUrl NOTIFY dataChanged)

public:
    // The context's REST manager fetches the picture; without one nothing
    // is fetched. The context must outlive the item.
    explicit avatar(const zuv::directoryContext* context = nullptr);

    // The active avatar that a directory entry names, owned by the user with
    // that base id; taken from the cache or fetched.
    static QSharedPointer<zuv::avatar> create(const QString& avatarId, const QString& ownerId,
                                              const zuv::directoryContext* context = nullptr);

    bool active() const { return m_active; }
    void setActive(bool value);
    QString userId() const { return m_userId; }
    QString pbxUserId() const { return m_pbxUserId; }
    QString cacheUrl() const { return m_cacheUrl; }
    void setCacheUrl(const QString& value);

    // Reads "id", "pbx_user_id" and "active" when present; only an active
    // avatar reads the cache or fetches its picture.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over the other avatar's deprecated mark, owner, active flag,
    // cache URL and id.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    // Emits no signal.
    void initialize(const QString& avatarId, const QString& ownerId);
    // Takes the picture from the cache or fetches it. An id that is not
    // digits only never becomes a file name or a request.
    void loadPicture();
    void download(const QString& path);
    void pictureStored(const QString& path, zuv::pictureCache::outcome outcome);

    const zuv::directoryContext* m_context;
    bool m_active = false;
    QString m_userId;
    QString m_pbxUserId;
    QString m_cacheUrl;
};

} // namespace zuv

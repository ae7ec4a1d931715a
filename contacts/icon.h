#pragma once

#include "base/listitem.h"
#include "contacts/picturecache.h"

#include <QSharedPointer>
#include <QString>
#include <QUrl>

namespace zuv {

class directoryContext;

// One presence-profile icon of the platform. The picture is fetched once
// into the cache folder, under the icon's file name, and shown from there.
class icon : public zuv::listItem
{
    Q_OBJECT
    // The platform's "filename" with every ".png" replaced by ".svg".
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    // For example "profile".
    Q_PROPERTY(QString type READ type CONSTANT)
    // The picture's path on the platform, below the API base URL.
    Q_PROPERTY(QString url READ url CONSTANT)
    // The cached file's "file:///" URL; empty until the picture is on disk.
    Q_PROPERTY(QString cacheUrl READ cacheUrl NOTIFY cacheUrlChanged)

public:
    // The context's REST manager fetches the picture; without one nothing
    // is fetched. The context must outlive the item.
    explicit icon(const zuv::directoryContext* context = nullptr);

    QString fileName() const { return m_fileName; }
    QString name() const { return m_name; }
    QString type() const { return m_type; }
    QString url() const { return m_url; }
    QString cacheUrl() const { return m_cacheUrl; }

    // Reads the keys present, then takes the picture from the cache or
    // fetches it. A file name that is no plain base name, or a url that
    // leaves the API, is refused with a warning: nothing is read, written
    // or fetched.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing; announces dataChanged.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // A new "Online" icon, the one of schedules without an icon of their own.
    static QSharedPointer<zuv::icon> defaultIcon(const zuv::directoryContext* context = nullptr);

Q_SIGNALS:
    // The picture's download has been handled, whatever its outcome.
    void cacheUrlChanged();

private:
    void setCacheUrl(const QString& value);
    // The API base followed by the icon's url, or an invalid URL (with a
    // warning) when the url is not a plain path that stays below the base.
    QUrl address(const QUrl& base) const;
    void download(const QString& path);
    void pictureStored(const QString& path, zuv::pictureCache::outcome outcome);

    const zuv::directoryContext* m_context;
    QString m_fileName;
    QString m_name;
    QString m_type;
    QString m_url;
    QString m_cacheUrl;
};

} // namespace zuv

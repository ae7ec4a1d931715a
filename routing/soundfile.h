#pragma once

#include "base/listitem.h"
#include "routing/routingcontext.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One of the company's recorded announcements that calls can be routed to;
// its audio is fetched into the cache for listening.
class soundFile : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    // A download is on its way; another one waits for it.
    Q_PROPERTY(bool locked READ locked NOTIFY dataChanged)

public:
    // The context must outlive the item.
    explicit soundFile(const zuv::routingContext& context = zuv::routingContext::none());

    QString description() const { return m_description; }
    void setDescription(const QString& value);
    QString name() const { return m_name; }
    void setName(const QString& value);
    bool locked() const { return m_locked; }

    // The name.
    QString displayText() const override;
    // Takes id, name and description; items are parsed before they are
    // listed, so only a new id is told.
    bool parseFromJSON(const QJsonObject& object) override;
    // Nothing to take over: the list is only replaced or added to.
    bool update(QSharedPointer<zuv::listItem> other) override;

Q_SIGNALS:
    // The audio is in fileName, written whole.
    void downloadFinished(const QString& fileName);
    // The audio could not be fetched or stored; reason is for the user.
    void downloadFailed(const QString& reason);

public Q_SLOTS:
    // Fetches the audio into the cache, unless a download already runs.
    void download();

private:
    void setLocked(bool value);
    void fail(const QString& data);

    const zuv::routingContext& m_context;
    QString m_description;
    QString m_name;
    bool m_locked = false;
};

} // namespace zuv

#pragma once

#include "routing/sounditem.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One of the company's recorded announcements that calls can be routed to;
// its audio is fetched into the cache for listening.
class soundFile : public zuv::soundItem
{
    Q_OBJECT
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)

public:
    // The context must outlive the item.
    explicit soundFile(const zuv::routingContext& context = zuv::routingContext::none());

    QString description() const { return m_description; }
    void setDescription(const QString& value);
    QString name() const { return m_name; }
    void setName(const QString& value);

    // The name.
    QString displayText() const override;
    // Takes id, name and description; items are parsed before they are
    // listed, so only a new id is told.
    bool parseFromJSON(const QJsonObject& object) override;
    // Nothing to take over: the list is only replaced or added to.
    bool update(QSharedPointer<zuv::listItem> other) override;

protected:
    QStringList audioPath() const override;
    QString cachePrefix() const override;

private:
    QString m_description;
    QString m_name;
};

} // namespace zuv

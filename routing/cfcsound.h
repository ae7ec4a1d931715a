#pragma once

#include "routing/sounditem.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One sound of a call-flow switch, which the switch can play as the
// destination of its calls, and its audio fetched into the cache to listen.
class cfcSound : public zuv::soundItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)
    Q_PROPERTY(QString description READ description NOTIFY dataChanged)
    Q_PROPERTY(QDateTime added READ added NOTIFY dataChanged)
    Q_PROPERTY(QDateTime updated READ updated NOTIFY dataChanged)

public:
    // The context must outlive the item; switchId names the switch that owns it.
    explicit cfcSound(const zuv::routingContext& context = zuv::routingContext::none(),
                      const QString& switchId = QString());

    QString switchId() const { return m_switchId; }
    QString name() const { return m_name; }
    QString description() const { return m_description; }
    QDateTime added() const { return m_added; }
    QDateTime updated() const { return m_updated; }
    // A sound this program uploaded is known by its id, name and time.
    void setName(const QString& name);
    void setAdded(const QDateTime& added);

    QString displayText() const override { return m_name; }
    bool parseFromJSON(const QJsonObject& object) override;
    // Sound lists are rebuilt, never updated in place: takes nothing.
    bool update(QSharedPointer<zuv::listItem> other) override;

protected:
    QStringList audioPath() const override;
    QString cachePrefix() const override;

private:
    QString m_switchId;
    QString m_name;
    QString m_description;
    QDateTime m_added;
    QDateTime m_updated;
};

} // namespace zuv

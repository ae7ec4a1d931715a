#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One recipient of a sent SMS; its id is its number, so that the same
// number is found again.
class smsDestination : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString destination READ destination WRITE setDestination NOTIFY dataChanged)

public:
    smsDestination() = default;
    explicit smsDestination(const QString& destination);

    QString destination() const { return m_destination; }
    void setDestination(const QString& text);

    bool parseFromJSON(const QJsonObject& object) override;
    // Two destinations with the same id hold the same number: nothing to take.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    QString m_destination;
};

} // namespace zuv

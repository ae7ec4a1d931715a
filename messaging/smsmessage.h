#pragma once

#include "base/list.h"
#include "base/listitem.h"

#include <QDateTime>
#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One SMS sent from the account: who sent it, the text, its recipients and
// when the platform accepted and confirmed it.
class smsMessage : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QDateTime added READ added WRITE setAdded NOTIFY dataChanged)
    // Invalid while the delivery is unconfirmed.
    Q_PROPERTY(QDateTime confirmed READ confirmed NOTIFY dataChanged)
    // A number or a short name.
    Q_PROPERTY(QString sender READ sender WRITE setSender NOTIFY dataChanged)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY dataChanged)
    // zuv::smsDestination items.
    Q_PROPERTY(zuv::list* destinations READ destinations CONSTANT)

public:
    smsMessage() = default;

    QDateTime added() const { return m_added; }
    void setAdded(const QDateTime& value);
    QDateTime confirmed() const { return m_confirmed; }
    QString sender() const { return m_sender; }
    void setSender(const QString& value);
    QString body() const { return m_body; }
    void setBody(const QString& value);
    zuv::list* destinations() { return &m_destinations; }
    const zuv::list* destinations() const { return &m_destinations; }
    void addDestination(const QString& number);

    // Destinations in the object are added to those already held.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes the other message's values but keeps the own recipients. A value
    // the other lacks (no confirmation yet, no text) never clears a known one:
    // the send's reply and the confirmations may come in any order.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    QDateTime m_added;
    QDateTime m_confirmed;
    QString m_sender;
    QString m_body;
    zuv::list m_destinations;
};

} // namespace zuv

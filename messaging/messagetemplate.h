#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// A named, reusable message text that the user keeps on the platform.
class messageTemplate : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY dataChanged)
    // As the platform stores it: "sms" or "all".
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY dataChanged)
    // What drop-down entries show after the name: the text.
    Q_PROPERTY(QString displaySubText READ text NOTIFY dataChanged)

public:
    messageTemplate() = default;

    QString name() const { return m_name; }
    void setName(const QString& value);
    QString text() const { return m_text; }
    void setText(const QString& value);
    QString type() const { return m_type; }
    void setType(const QString& value);

    // The name.
    QString displayText() const override;
    bool parseFromJSON(const QJsonObject& object) override;
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    QString m_name;
    QString m_text;
    QString m_type;
};

} // namespace zuv

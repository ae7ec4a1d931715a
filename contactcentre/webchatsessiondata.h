#pragma once

#include "base/listitem.h"

#include <QJsonObject>
#include <QString>

namespace zuv {

// One form input of a web chat's visitor. The list id is state "|" key,
// set only when both are known.
class webchatSessionData : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state CONSTANT)
    Q_PROPERTY(QString key READ key CONSTANT)
    // What the visitor typed; plain text.
    Q_PROPERTY(QString value READ value CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)

public:
    webchatSessionData();

    QString state() const { return m_state; }
    void setState(const QString& value);
    QString key() const { return m_key; }
    void setKey(const QString& value);
    QString value() const { return m_value; }
    void setValue(const QString& value);
    QString type() const { return m_type; }
    void setType(const QString& value);
    // Stores the four texts without a signal and without touching the id,
    // for inputs built from history data.
    void setValues(const QString& state, const QString& key, const QString& value, const QString& type);

    bool parseFromJSON(const QJsonObject& object) override;
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    void assign(QString& field, const QString& value);

    QString m_state;
    QString m_key;
    QString m_value;
    QString m_type;
};

} // namespace zuv

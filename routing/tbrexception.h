#pragma once

#include "base/listitem.h"

#include <QString>

namespace zuv {

// One destination that the platform allows as an exception of an opening-
// hours routing, with the labels the pickers show. The kinds of a routing
// are always replaced whole.
class tbrException : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString conditionType READ conditionType WRITE setConditionType NOTIFY dataChanged)
    Q_PROPERTY(QString destinationAppName READ destinationAppName WRITE setDestinationAppName NOTIFY dataChanged)
    Q_PROPERTY(QString destinationDescription READ destinationDescription WRITE setDestinationDescription NOTIFY
                   dataChanged)
    Q_PROPERTY(QString destinationExtension READ destinationExtension WRITE setDestinationExtension NOTIFY dataChanged)
    Q_PROPERTY(QString destinationId READ destinationId WRITE setDestinationId NOTIFY dataChanged)
    Q_PROPERTY(QString destinationName READ destinationName WRITE setDestinationName NOTIFY dataChanged)
    Q_PROPERTY(QString destinationPbxDestinationId READ destinationPbxDestinationId WRITE
                   setDestinationPbxDestinationId NOTIFY dataChanged)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY dataChanged)
    // The name, with "Closed" translated.
    Q_PROPERTY(QString displayName READ displayName NOTIFY dataChanged)
    // What the destination is and where it leads, e.g. "Ring Group, Sales".
    Q_PROPERTY(QString destinationLabel READ destinationLabel NOTIFY dataChanged)

public:
    // The colour of a kind or exception that came without one.
    static const QString defaultColorHex;

    QString name() const { return m_name; }
    void setName(const QString& value);
    QString conditionType() const { return m_conditionType; }
    void setConditionType(const QString& value);
    QString destinationAppName() const { return m_destinationAppName; }
    void setDestinationAppName(const QString& value);
    QString destinationDescription() const { return m_destinationDescription; }
    void setDestinationDescription(const QString& value);
    QString destinationExtension() const { return m_destinationExtension; }
    void setDestinationExtension(const QString& value);
    QString destinationId() const { return m_destinationId; }
    void setDestinationId(const QString& value);
    QString destinationName() const { return m_destinationName; }
    void setDestinationName(const QString& value);
    QString destinationPbxDestinationId() const { return m_destinationPbxDestinationId; }
    void setDestinationPbxDestinationId(const QString& value);
    QString colorHex() const { return m_colorHex; }
    void setColorHex(const QString& value);

    QString displayName() const;
    QString destinationLabel() const;
    QString displayText() const override { return displayName(); }

    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing: the kinds are replaced whole.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    void change(QString& field, const QString& value);

    QString m_name;
    QString m_conditionType;
    QString m_destinationAppName;
    QString m_destinationDescription;
    QString m_destinationExtension;
    QString m_destinationId;
    QString m_destinationName;
    QString m_destinationPbxDestinationId;
    QString m_colorHex;
};

} // namespace zuv

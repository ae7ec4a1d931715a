#pragma once

#include "base/listitem.h"
#include "base/phonedevicestatus.h"

#include <QString>

namespace zuv {

// One phone device (a platform account: desk phone, softphone, mobile) of
// the signed-in user. Its list id is the account id.
class phoneDevice : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString deviceId READ deviceId WRITE setDeviceId NOTIFY dataChanged)
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY dataChanged)
    Q_PROPERTY(QString manufacture READ manufacture WRITE setManufacture NOTIFY dataChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY dataChanged)
    Q_PROPERTY(QString statusText READ statusText WRITE setStatusText NOTIFY dataChanged)
    Q_PROPERTY(QString deviceType READ deviceType WRITE setDeviceType NOTIFY dataChanged)
    Q_PROPERTY(QString cellNumber READ cellNumber WRITE setCellNumber NOTIFY dataChanged)
    Q_PROPERTY(int line READ line WRITE setLine NOTIFY dataChanged)
    Q_PROPERTY(zuv::PhoneDeviceStatus::Enum status READ status WRITE setStatus NOTIFY dataChanged)
    Q_PROPERTY(int statusDnd READ statusDnd WRITE setStatusDnd NOTIFY dataChanged)
    Q_PROPERTY(int statusCallWaiting READ statusCallWaiting WRITE setStatusCallWaiting NOTIFY dataChanged)

public:
    QString deviceId() const { return m_deviceId; }
    void setDeviceId(const QString& value);
    QString userId() const { return m_userId; }
    void setUserId(const QString& value);
    QString name() const { return m_name; }
    void setName(const QString& value);
    QString label() const { return m_label; }
    void setLabel(const QString& value);
    QString manufacture() const { return m_manufacture; }
    void setManufacture(const QString& value);
    QString model() const { return m_model; }
    void setModel(const QString& value);
    QString statusText() const { return m_statusText; }
    void setStatusText(const QString& value);
    QString deviceType() const { return m_deviceType; }
    void setDeviceType(const QString& value);
    QString cellNumber() const { return m_cellNumber; }
    void setCellNumber(const QString& value);
    int line() const { return m_line; }
    void setLine(int value);
    // May hold a value that names no enumerator (-1 for an unreadable status).
    PhoneDeviceStatus::Enum status() const { return PhoneDeviceStatus::Enum(m_status); }
    void setStatus(PhoneDeviceStatus::Enum value);
    int statusDnd() const { return m_statusDnd; }
    void setStatusDnd(int value);
    int statusCallWaiting() const { return m_statusCallWaiting; }
    void setStatusCallWaiting(int value);
    // The account this program's softphone is registered with: its calls
    // ring here and only the softphone can answer them. Known to this
    // program, not read from the record (update leaves it).
    bool isOwnSoftphone() const { return m_ownSoftphone; }
    void setOwnSoftphone(bool value) { m_ownSoftphone = value; }

    // The label.
    QString displayText() const override;
    // Reads the account record's keys that are present; "id" is the list id.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over the other device's values (cellNumber included), so that a
    // row refreshed in place shows them.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    template <typename T>
    void assign(T& field, const T& value);

    QString m_deviceId;
    QString m_userId;
    QString m_name;
    QString m_label;
    QString m_manufacture;
    QString m_model;
    QString m_statusText;
    QString m_deviceType;
    QString m_cellNumber;
    int m_line = 0;
    int m_status = PhoneDeviceStatus::Idle;
    bool m_ownSoftphone = false;
    int m_statusDnd = 0;
    int m_statusCallWaiting = 0;
};

} // namespace zuv

#pragma once

#include "hidrawwatch.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zuv {

// Finds the Poly headset the bridge follows and watches for it to come and
// go: the first Poly headset (vendor 0x047F, a telephony or consumer
// top-level collection, a serial number) that hidlink's enumeration lists.
// When it goes another one present is taken at once.
class hid : public QObject
{
    Q_OBJECT

public:
    explicit hid(QObject* parent = nullptr);

    // The headset followed; empty when none.
    QString currentSerial() const { return m_currentSerial; }

    // The serial numbers of the Poly headsets present, in enumeration order,
    // without duplicates.
    static QStringList enumerateHeadsets();

Q_SIGNALS:
    void deviceAttached(const QString& serialNumber);
    void deviceDetached(const QString& serialNumber);

private Q_SLOTS:
    void onDevicesChanged();

private:
    hidrawWatch m_watch;
    QString m_currentSerial;
};

} // namespace zuv

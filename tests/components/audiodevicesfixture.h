#pragma once

#include <QJsonArray>
#include <QObject>

namespace zuv {
class list;
}

// Fills a device list of the preferences feature with devices described as
// the SIP engine reports them, for the cases of the pages that show the lists.
class audioDevicesFixture : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Replaces the list's items by one device per entry.
    Q_INVOKABLE void fill(zuv::list* devices, const QJsonArray& entries) const;
};

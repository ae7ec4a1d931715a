#pragma once

#include <QJsonObject>
#include <QString>

// A notification a test double was asked to show.
struct shownNotification
{
    QString id;
    QString type;
    int timeout = 0;
    QJsonObject data;
};

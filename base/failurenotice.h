#pragma once

#include <QJsonObject>
#include <QString>

namespace zuv {

// The desktop notice that tells the user an action did not go through: the
// data of the main window's "default" notification with the error icon.
// The layers show it through their own contexts, without an id, so that
// notices of repeated attempts do not replace each other.
class failureNotice
{
public:
    static constexpr int timeoutMs = 7000;

    static QJsonObject data(const QString& headerText);
};

} // namespace zuv

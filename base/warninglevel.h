#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// How urgent a warning shown to the user is.
class WarningLevel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        None = 0,
        Notice = 1,
        Warning = 2,
        Critical = 3,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

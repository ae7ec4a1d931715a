#pragma once

#include <QObject>

namespace zuv {

// How urgent a warning shown to the user is.
class WarningLevel : public QObject
{
    Q_OBJECT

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

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// How a presence profile was selected: by default, forced by the user or by
// a schedule.
class ProfileType : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        Unknown = -1,
        Default = 0,
        Forced = 1,
        Scheduled = 2,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The state of a ticket.
class Ticket : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        Added = 0,
        InProgress = 1,
        Closed = 2,
        Unknown = 3,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

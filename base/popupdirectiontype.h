#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// Where a list popup opens next to the control that opened it; Auto picks
// the side with room.
class PopupDirectionType : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        Up = 0,
        Down = 1,
        Right = 2,
        Left = 3,
        Auto = 4,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

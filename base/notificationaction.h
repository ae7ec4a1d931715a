#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// What the user did on a desktop notification's card.
class NotificationAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        // A click on the card's body.
        Open = 0,
        // The card's own button (call back, pick up).
        Press,
        Answer,
        Hangup,
        // The inline reply, with its text.
        Reply,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

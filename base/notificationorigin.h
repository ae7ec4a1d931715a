#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The kind of item a desktop notification is about. It travels with the
// notification to its card and back with the user's action, which reaches
// the feature that raised it through this value alone.
class NotificationOrigin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        // A notice that takes no action.
        None = 0,
        IncomingCall,
        ChatMessage,
        Voicemail,
        Recording,
        MissedCall,
        IdleContact,
        QueueCaller,
        QueueLongWait,
        WebchatSession,
        WebchatMessage,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

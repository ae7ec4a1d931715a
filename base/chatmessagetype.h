#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zuv {

// The kind of a chat message. The chat message base class takes its Type
// from here, so QML and native code share one set of numbers.
class ChatMessageType : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    enum Enum {
        Invalid = -1,
        Text = 0,
        Stats = 1,
        Bars = 2,
        Followups = 3,
        Image = 4,
        WebPreview = 5,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

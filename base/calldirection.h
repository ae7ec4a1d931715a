#pragma once

#include <QObject>

namespace zuv {

// Whether a call came in or went out. Native code only: QML does not
// compare with it, so zuv.enums does not publish it.
class CallDirection : public QObject
{
    Q_OBJECT

public:
    enum Enum {
        Incoming = 0,
        Outgoing = 1,
    };
    Q_ENUM(Enum)
};

} // namespace zuv

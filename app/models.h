#pragma once

#include "base/list.h"

#include <QObject>

namespace zuv {

// What no feature owns yet: the command-line actions waiting for a sign-in
// and the routing exceptions the calendar fills
// for the routing feature. The messaging,
// contact-centre, calls and directory features keep their own
// (messagingFeature, contactCentreFeature, callsFeature, directoryFeature).
// It exists before any manager, so managers can connect to it in their
// constructors.
class models : public QObject
{
    Q_OBJECT

public:
    explicit models(QObject* parent = nullptr);

    zuv::list* pendingCmdlActions() { return &m_pendingCmdlActions; }
    // A list QML does not see.
    zuv::list* routingSchedules() { return &m_routingSchedules; }

private:
    zuv::list m_pendingCmdlActions;
    zuv::list m_routingSchedules;
};

} // namespace zuv

#pragma once

#include <QObject>

namespace zuv {

// Suspend and resume of the machine, as logind announces them on the system
// bus (PrepareForSleep). Only the manager that owns logind's name counts:
// any client of the bus can send a signal that looks like it.
class powerEvents : public QObject
{
    Q_OBJECT

public:
    explicit powerEvents(QObject* parent = nullptr);

Q_SIGNALS:
    void hibernationStarted();
    void hibernationStopped();

private Q_SLOTS:
    void prepareForSleep(bool start);
};

} // namespace zuv

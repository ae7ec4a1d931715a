#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace zuv {

// Turns SIGTERM, SIGINT and SIGHUP into QCoreApplication::quit(), so that a
// desktop session's end or a service manager stops the program as its own
// quit does (the softphone unregisters, the settings are saved). A second
// such signal ends the process at once, as it would without this object.
// One object at a time; its end restores the default handling.
class terminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit terminationSignals(QObject* parent = nullptr);
    ~terminationSignals() override;

private:
    void received();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zuv

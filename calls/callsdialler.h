#pragma once

#include "calls/mark2dial.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

namespace zuv {

class callsContext;
class callsProvisioning;

// Places calls: from the softphone's own account through the engine, from
// any other phone device through the platform. Also dials what the
// mark-to-dial hotkey finds and runs the command line's pending actions,
// which wait for a selected device and, for calls from the softphone, for
// the provisioning.
class callsDialler : public QObject
{
    Q_OBJECT

public:
    // context and provisioning must outlive the dialler; logModule names
    // the manager in the log.
    callsDialler(const zuv::callsContext& context, const zuv::callsProvisioning& provisioning,
                 const QString& logModule, QObject* parent = nullptr);

    zuv::mark2dial* markToDial() { return &m_mark2dial; }
    // The mark-to-dial hotkey is the user's "callGlobalSelectedNumber"
    // shortcut and follows its changes.
    void followShortcut();

    // Dials from the device (a phone device item; anything else: the
    // selected one).
    void call(const QString& number, const QVariant& device);
    // The window comes up and the number is dialled.
    void activateClientAndCall(const QString& number);
    // The selected directory entry's extension or first number.
    void callDefaultNumber();
    // Runs the queue's actions that can run now.
    void processPendingActions();

Q_SIGNALS:
    // A pending action asks to hang up the selected or else the first call.
    void hangupRequested();
    // A number marked on the desktop is dialled: the main window comes up.
    void windowRaiseRequested();

private:
    void dial(const QByteArray& number, const QString& deviceId);
    // Logs the refusal and tells the user.
    void refuseTooLong(qsizetype length);

    const zuv::callsContext& m_context;
    const zuv::callsProvisioning& m_provisioning;
    const QString m_logModule;
    zuv::mark2dial m_mark2dial;
    QMetaObject::Connection m_shortcutWatch;
};

} // namespace zuv

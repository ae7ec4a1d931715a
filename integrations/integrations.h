#pragma once

#include <QObject>

namespace zuv {

class integrationsContext;
class networkRequest;

// The CRM and helpdesk connectors of the signed-in user, and the connector
// records the platform keeps for the user ("/user/crm": Dynamics 365 and
// Lime), which fill the account's settings sections on every sign-in. The
// connectors' list stays blocked until those records are in. The assistant's
// chat object joins the registry when the assistant is built.
class integrations : public QObject
{
    Q_OBJECT
    // True until a "/user/crm" reply has been applied to the signed-in
    // account; the list's rows are disabled meanwhile.
    Q_PROPERTY(bool blocked READ blocked WRITE setBlocked NOTIFY blockedChanged)

public:
    // context must outlive the registry.
    explicit integrations(const zuv::integrationsContext& context, QObject* parent = nullptr);

    bool blocked() const { return m_blocked; }
    void setBlocked(bool value);

public Q_SLOTS:
    // Blocks the list and loads the platform-kept records again (after
    // each sign-in, once the permissions are in).
    void init();

Q_SIGNALS:
    void blockedChanged();

private:
    void applyRecords(zuv::networkRequest& reply);

    const zuv::integrationsContext& m_context;
    bool m_blocked = true;
};

} // namespace zuv

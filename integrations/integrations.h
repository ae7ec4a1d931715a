#pragma once

#include "integrations/dynamics365.h"
#include "integrations/lime.h"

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
    // The last "/user/crm" load failed: the list is usable, but the
    // platform-kept connectors show what this session set only.
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(zuv::dynamics365* dynamics365Integration READ dynamics365Integration CONSTANT)
    Q_PROPERTY(zuv::lime* limeIntegration READ limeIntegration CONSTANT)

public:
    // context must outlive the registry.
    explicit integrations(const zuv::integrationsContext& context, QObject* parent = nullptr);

    bool blocked() const { return m_blocked; }
    void setBlocked(bool value);
    bool loadFailed() const { return m_loadFailed; }
    zuv::dynamics365* dynamics365Integration() { return &m_dynamics365; }
    zuv::lime* limeIntegration() { return &m_lime; }

public Q_SLOTS:
    // Blocks the list and loads the platform-kept records again (after
    // each sign-in, once the permissions are in).
    void init();

Q_SIGNALS:
    void blockedChanged();
    void loadFailedChanged();

private:
    void applyRecords(zuv::networkRequest& reply);
    void setLoadFailed(bool value);
    // The platform-kept connectors follow the account's sections from here.
    void followSections();

    const zuv::integrationsContext& m_context;
    bool m_blocked = true;
    bool m_loadFailed = false;
    zuv::dynamics365 m_dynamics365;
    zuv::lime m_lime;
};

} // namespace zuv

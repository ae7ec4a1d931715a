#pragma once

#include "integrations/calltrigger.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace zuvPref {
class platformIntegration;
} // namespace zuvPref

namespace zuv {

class integrationsContext;
class networkRequest;

// A CRM connector that the platform runs for the user: the client keeps the
// connector's record on the platform ("/user/crm") and asks the platform for
// the caller of each call, keyed by the call's id in the call list. The
// credentials in the record go to the platform only. Lime and Dynamics 365
// differ only in their section, the number they send and the address their
// records live at.
class platformConnector : public QObject
{
    Q_OBJECT

public:
    // Asks the platform for the caller of the call callId; a found record
    // comes back through contactInfoFound and opens with autoOpen. The number
    // is sent as "+" and digits only.
    void lookupNumber(const QString& number, const QString& callId, bool autoOpen);
    // Follows the account's section from now on: once switched off here
    // (another connector switched on), the platform's record is switched off
    // too, so that the next sign-in does not switch it on again. Called after
    // each load of the platform's records; what the load changed is not
    // sent back.
    void followSection();

    // Whether a record address from a reply may be opened: https on the host
    // that site names (a scheme-less site reads as https) or below it.
    static bool isRecordAddress(const QUrl& address, const QString& site);

public Q_SLOTS:
    // Stores the section on the platform: a new record at "/user/crm", an
    // existing one at "/user/crm/<id>"; saveFinished tells how it went.
    void saveRequest();
    // The call-change rule for the sending call.
    void processCallChange();

Q_SIGNALS:
    // The platform named a record for the call; url is empty when it named
    // none that may be opened.
    void contactInfoFound(const QString& callId, const QString& name, const QString& url, bool autoOpen);
    void saveFinished(bool success);

protected:
    // context must outlive the connector.
    explicit platformConnector(const zuv::integrationsContext& context, QObject* parent = nullptr);

    const zuv::integrationsContext& context() const { return m_context; }
    // The selected account's section of this connector; null without one.
    virtual zuvPref::platformIntegration* section() const = 0;
    // The reduced number in the form this CRM's look-up expects.
    virtual QString queryNumber(const QString& reduced) const = 0;
    // The address of the user's CRM that the section names: where its
    // record addresses may lead.
    virtual QString recordSite() const = 0;

private:
    void saved(zuv::networkRequest& reply, zuvPref::platformIntegration* saving, bool creating);
    void found(zuv::networkRequest& reply);
    void sectionChanged();
    void saveSwitchedOff();

    const zuv::integrationsContext& m_context;
    zuv::callTrigger m_trigger{zuv::callTrigger::keyedBy::callId};
    QPointer<zuvPref::platformIntegration> m_followed;
    bool m_wasEnabled = false;
    // A switch-off waits for the end of the current event: a click on the
    // connector's own switch saves right after it and carries it already.
    bool m_switchOffPending = false;
};

} // namespace zuv

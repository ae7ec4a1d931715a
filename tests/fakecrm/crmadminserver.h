#pragma once

#include <QHttpServer>
#include <QObject>

class fakeCrm;

// The fake services' control interface for tests and the demo, plain HTTP on
// its own loopback port. JSON in, JSON out; errors are 400 with {"error"}:
//   GET /requests                the request log (see fakeCrm::requests)
//   DELETE /requests             clears it
//   POST /requests/authorization {"seq", "expected"}: {"matches": bool}, whether
//                                that request's Authorization header was exactly expected
//   POST /reset                  demo people, defaults, no grants, failures or replies
//   GET /records                 the people the services know
//   PUT /records                 [{"id", "firstName", "lastName", "company", "companyId",
//                                "email", "phone", "mobile", "kind"}]: replaces them
//   GET /config                  the options below and each family's "urls"
//   PUT /config                  {"autoApprove", "deviceAnswers", "tokenLifetime",
//                                "apiDomain", "clients", "credentials"} (see fakeCrm::configure)
//   POST /failures               a failure rule (see fakeCrm::addFailure)
//   DELETE /failures             clears them
//   POST /replies                a set reply (see fakeCrm::setReply)
class crmAdminServer : public QObject
{
    Q_OBJECT

public:
    explicit crmAdminServer(fakeCrm* crm, QObject* parent = nullptr);

    // Starts listening on 127.0.0.1 (port 0 picks a free one); 0 on failure.
    quint16 listen(quint16 port);

private:
    QHttpServer m_server;
    fakeCrm* m_crm;
};

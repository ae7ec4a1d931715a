/*
 * Maps the control routes onto calls of one fakeCrm. The constructor registers the routes, and
 * listen then opens the loopback port. A handler keeps no state: it decodes the body if it needs
 * one, calls fakeCrm and wraps the result, either as plain JSON for a read or through outcome with
 * a success flag and an error text. The handlers use m_crm when a request arrives, so the fakeCrm
 * has to outlive this server.
 */
#include "tests/fakecrm/crmadminserver.h"

#include "tests/fakecrm/fakecrm.h"
#include "tests/support/adminreply.h"

#include <QJsonDocument>

namespace {

using Method = QHttpServerRequest::Method;

using adminReply::outcome;

// Text that is not valid JSON gives a null document, which the handlers see as an empty object or
// as something that is not an array.
QJsonDocument bodyOf(const QHttpServerRequest& request)
{
    return QJsonDocument::fromJson(request.body());
}

} // namespace

crmAdminServer::crmAdminServer(fakeCrm* crm, QObject* parent)
    : QObject(parent)
    , m_crm(crm)
{
    m_server.route("/requests", Method::Get, [this] { return QHttpServerResponse(m_crm->requests()); });
    m_server.route("/requests", Method::Delete, [this] {
        m_crm->clearRequests();
        return outcome(true, {});
    });
    m_server.route("/requests/authorization", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request).object();
        // There are three results: true and false are both normal replies, and only an unknown seq
        // becomes an error.
        const std::optional<bool> matches =
            m_crm->authorizationWas(body["seq"].toInteger(), body["expected"].toString());
        return matches ? QHttpServerResponse(QJsonObject{{"matches", *matches}})
                       : outcome(false, "no request with that seq");
    });
    m_server.route("/reset", Method::Post, [this] {
        m_crm->reset();
        return outcome(true, {});
    });
    m_server.route("/records", Method::Get, [this] { return QHttpServerResponse(m_crm->records()); });
    m_server.route("/records", Method::Put, [this](const QHttpServerRequest& request) {
        QString error;
        const QJsonDocument body = bodyOf(request);
        // A body that is not an array never reaches setRecords, so error stays empty and the
        // fallback text below is used.
        const bool ok = body.isArray() ? m_crm->setRecords(body.array(), &error) : false;
        return outcome(ok, error.isEmpty() ? QStringLiteral("records must be an array") : error);
    });
    m_server.route("/config", Method::Get, [this] { return QHttpServerResponse(m_crm->configuration()); });
    m_server.route("/config", Method::Put, [this](const QHttpServerRequest& request) {
        QString error;
        const bool ok = m_crm->configure(bodyOf(request).object(), &error);
        return outcome(ok, error);
    });
    m_server.route("/failures", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        const bool ok = m_crm->addFailure(bodyOf(request).object(), &error);
        return outcome(ok, error);
    });
    m_server.route("/failures", Method::Delete, [this] {
        m_crm->clearFailures();
        return outcome(true, {});
    });
    m_server.route("/replies", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        const bool ok = m_crm->setReply(bodyOf(request).object(), &error);
        return outcome(ok, error);
    });
}

quint16 crmAdminServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

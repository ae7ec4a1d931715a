/*
 * Puts an HTTP face on one fakeModel. The constructor registers a handler for each method and
 * path; a handler reads its arguments from the JSON body where it needs any, calls the model
 * directly and wraps the result as a JSON response or an outcome. No state is kept here, so
 * whatever one request changes is seen by the next through the model. The model is held by plain
 * pointer and must outlive the handlers, and nothing is reachable until listen is called.
 */
#include "tests/fakemodel/modeladminserver.h"

#include "tests/fakemodel/fakemodel.h"
#include "tests/support/adminreply.h"

#include <QJsonDocument>

namespace {

using Method = QHttpServerRequest::Method;

using adminReply::outcome;

// A body that is not JSON, or whose top level is not an object, comes out as an empty object, so a
// handler meets absent fields and not a parse failure.
QJsonObject bodyOf(const QHttpServerRequest& request)
{
    return QJsonDocument::fromJson(request.body()).object();
}

} // namespace

modelAdminServer::modelAdminServer(fakeModel* model, QObject* parent)
    : QObject(parent)
    , m_model(model)
{
    m_server.route("/requests", Method::Get, [this] { return QHttpServerResponse(m_model->requests()); });
    m_server.route("/requests", Method::Delete, [this] {
        m_model->clearRequests();
        return outcome(true, {});
    });
    m_server.route("/requests/key", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonObject body = bodyOf(request);
        // Three results are kept apart: the optional is empty when no request has that seq,
        // otherwise it says whether the key matched. An absent seq reads as 0.
        const std::optional<bool> matches = m_model->keyWas(body["seq"].toInteger(), body["expected"].toString());
        return matches ? QHttpServerResponse(QJsonObject{{"matches", *matches}})
                       : outcome(false, "no request with that seq");
    });
    m_server.route("/reset", Method::Post, [this] {
        m_model->reset();
        return outcome(true, {});
    });
    m_server.route("/turns", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        const QJsonObject body = bodyOf(request);
        const bool ok = m_model->addTurns(body["provider"].toString(), body["turns"].toArray(), &error);
        return outcome(ok, error);
    });
    m_server.route("/turns", Method::Get, [this] {
        QJsonObject pending;
        for (const QString& provider : fakeModel::providers)
            pending[provider] = m_model->pendingTurns(provider);
        return QHttpServerResponse(pending);
    });
    m_server.route("/config", Method::Get, [this] { return QHttpServerResponse(m_model->configuration()); });
    m_server.route("/config", Method::Put, [this](const QHttpServerRequest& request) {
        QString error;
        const bool ok = m_model->configure(bodyOf(request), &error);
        return outcome(ok, error);
    });
}

quint16 modelAdminServer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

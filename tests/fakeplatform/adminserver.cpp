#include "tests/fakeplatform/adminserver.h"

#include "tests/fakeplatform/fakeplatform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Method = QHttpServerRequest::Method;

QHttpServerResponse done()
{
    return QHttpServerResponse(QJsonObject{{"ok", true}});
}

QHttpServerResponse failed(const QString& error)
{
    return QHttpServerResponse(QJsonObject{{"error", error}}, QHttpServerResponse::StatusCode::BadRequest);
}

QHttpServerResponse outcome(bool ok, const QString& error)
{
    return ok ? done() : failed(error);
}

} // namespace

adminServer::adminServer(fakePlatform* platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
{
    addRoutes();
}

bool adminServer::listen(quint16 port, QString* error)
{
    m_port = fakePlatform::listenOnLoopback(m_server, port, error);
    return m_port != 0;
}

void adminServer::addRoutes()
{
    m_server.route("/requests", Method::Get, [this] { return QHttpServerResponse(m_platform->requests()); });
    m_server.route("/requests", Method::Delete, [this] {
        m_platform->clearRequests();
        return done();
    });
    m_server.route("/routes", Method::Post, [this](const QHttpServerRequest& request) {
        const QJsonDocument document = QJsonDocument::fromJson(request.body());
        const QJsonArray routes = document.isArray() ? document.array() : QJsonArray{document.object()};
        QString error;
        for (const QJsonValue& route : routes) {
            if (!m_platform->setRoute(route.toObject(), &error))
                return failed(error);
        }
        return done();
    });
    m_server.route("/failures", Method::Post, [this](const QHttpServerRequest& request) {
        QString error;
        const bool ok = m_platform->addFailure(QJsonDocument::fromJson(request.body()).object(), &error);
        return outcome(ok, error);
    });
    m_server.route("/failures", Method::Delete, [this] {
        m_platform->clearFailures();
        return done();
    });
    m_server.route("/tokens", Method::Put, [this](const QHttpServerRequest& request) {
        const QJsonValue tokens = QJsonDocument::fromJson(request.body()).object().value("tokens");
        if (!tokens.isArray())
            return failed("tokens must be an array");
        m_platform->setTokens(tokens.toVariant().toStringList());
        return done();
    });
    m_server.route("/reset", Method::Post, [this] {
        QString error;
        const bool ok = m_platform->reset(&error);
        return outcome(ok, error);
    });
}

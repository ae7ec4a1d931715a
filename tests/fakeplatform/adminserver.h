#pragma once

#include <QHttpServer>
#include <QObject>

class fakePlatform;

// The stand-in's own control interface, on a separate loopback port, that
// tests use to script it. JSON in, JSON out:
//   GET /requests            the request log (array, arrival order)
//   DELETE /requests         clears the log
//   POST /routes             a route object or an array of them (see routeTable)
//   POST /failures           a failure rule (see fakePlatform::addFailure)
//   DELETE /failures         clears every failure rule
//   PUT /tokens              {"tokens": [...]}: the valid bearer tokens
//   POST /reset              back to the fixtures on disk
// Errors are 400 with {"error": "..."}.
class adminServer : public QObject
{
    Q_OBJECT

public:
    explicit adminServer(fakePlatform* platform, QObject* parent = nullptr);

    // Starts listening on 127.0.0.1 (port 0 picks a free one).
    bool listen(quint16 port, QString* error);
    quint16 port() const { return m_port; }

private:
    void addRoutes();

    fakePlatform* m_platform;
    QHttpServer m_server;
    quint16 m_port = 0;
};

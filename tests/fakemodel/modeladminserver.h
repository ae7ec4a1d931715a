#pragma once

#include <QHttpServer>
#include <QObject>

class fakeModel;

// The fake model service's control interface for tests and the demo, plain
// HTTP on its own loopback port. JSON in, JSON out; errors are 400 {"error"}:
//   GET /requests         the request log, keys masked (see fakeModel::requests)
//   DELETE /requests      clears it
//   POST /requests/key    {"seq", "expected"}: {"matches": bool}, whether that
//                         request carried exactly that key
//   POST /reset           no turns, keys or log; the default models
//   POST /turns           {"provider" ("*": all), "turns": [turn...]} (see modelTurn)
//   GET /turns            {provider: turns not yet used}
//   GET /config           the models, each provider's "urls", which keys are set
//   PUT /config           {"keys": {provider: key}, "models": {provider: [names]}}
class modelAdminServer : public QObject
{
    Q_OBJECT

public:
    explicit modelAdminServer(fakeModel* model, QObject* parent = nullptr);

    // Starts listening on 127.0.0.1 (port 0 picks a free one); 0 on failure.
    quint16 listen(quint16 port);

private:
    QHttpServer m_server;
    fakeModel* m_model;
};

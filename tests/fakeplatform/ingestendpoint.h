#pragma once

#include "tests/fakeplatform/fakerequest.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The crash-report service's envelope endpoint, POST <prefix>/api/<project>/envelope/:
// checks the request as the service would (the X-Sentry-Auth header with
// version 7 and a key, the content type, the envelope's header line, each
// item's header and length, an event's id, level and platform) and records
// every envelope with what was wrong with it.
class ingestEndpoint
{
public:
    struct answer
    {
        int status;
        QByteArray body;
    };

    static bool matches(const QString& path);
    answer receive(const fakeRequest& request);
    // [{"project", "key", "header", "items": [{"header", "payload"}], "error"}]
    // in arrival order; "error" is empty for an accepted envelope.
    QJsonArray received() const { return m_received; }
    void clear() { m_received = QJsonArray(); }

private:
    static QString checkHeaders(const fakeRequest& request, QJsonObject* record);
    static QString checkBody(const QByteArray& body, QJsonObject* record);
    static QString checkEvent(const QJsonObject& envelopeHeader, const QJsonObject& event);

    QJsonArray m_received;
};

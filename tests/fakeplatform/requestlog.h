#pragma once

#include "tests/fakeplatform/fakerequest.h"

#include <QHttpServerRequest>
#include <QJsonArray>
#include <QList>

// Every request the stand-in received, in arrival order, for tests to read.
class requestLog
{
public:
    // Records the request and returns the copy that handlers work on.
    fakeRequest add(const QHttpServerRequest& request, const QString& basePath);
    // Notes the status a recorded request was answered with (no-op once cleared).
    void setStatus(qint64 seq, int status);
    QJsonArray toJson() const;
    void clear();

private:
    QList<fakeRequest> m_requests;
    qint64 m_nextSeq = 1;
};

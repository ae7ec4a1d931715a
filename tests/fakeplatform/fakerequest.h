#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// One request as the stand-in received it, kept apart from the server's own
// request object, which is reused for the next request on the connection.
struct fakeRequest
{
    qint64 seq = 0;
    QString method;    // upper case: "GET", "POST", "PATCH", ...
    QString path;      // the full path as sent, percent-encoding kept
    QString routePath; // path below the API base path; null when outside it
    QString query;     // the query string as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int status = 0;    // status of the answer; 0 until answered

    // Value of the first header of that name (case-insensitive); null when absent.
    QByteArray header(const QByteArray& name) const;
    // {seq, method, path, query, headers {lower-case name: value}, body, status}
    QJsonObject toJson() const;
};
